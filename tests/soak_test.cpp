// Whole games with random keys, session after session, on every adapter: each
// command is answered with one status line, and the memory the program holds
// does not grow from one game to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "frame/program.h"
#include "tests/support/command_feed.h"
#include "tests/support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator counts what is in use (its runtime has it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace kegel {
namespace {

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

struct Soak {
  int sessions = 0;
  int games = 0;  // won games
  long keys = 0;
  std::vector<std::size_t> heapAtWins;  // the memory in use at each win
  std::vector<std::string> faults;
};

// The least memory in use at the wins from `first` on, `count` of them.
double LeastHeap(const Soak& soak, std::size_t first, std::size_t count) {
  std::size_t least = soak.heapAtWins[first];
  for (std::size_t i = first; i < first + count; ++i) least = std::min(least, soak.heapAtWins[i]);
  return static_cast<double>(least);
}

// Keys as people at a loose end press them: mostly digits and letters (they
// throw, choose pawns and count players), Enter for the names, now and then
// the colour settings, Esc, an answer or F10.
std::string RandomKey(std::mt19937& random) {
  const int pick = static_cast<int>(random() % 1000);
  if (pick < 1) return "f10";
  if (pick < 31) return "j";
  if (pick < 51) return "n";
  if (pick < 81) return "k";
  if (pick < 111) return "esc";
  if (pick < 171) return "enter";
  if (pick < 571) return std::string(1, static_cast<char>('0' + random() % 10));
  return std::string(1, static_cast<char>('a' + random() % 26));
}

bool Starts(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// One session with random keys until the program ends or `games` are won.
void PlaySession(Adapter adapter, int games, std::mt19937& random, Soak& soak) {
  HeadlessOptions options;
  options.adapter = adapter;
  options.clockSeconds = static_cast<double>(random() % 86400);
  const std::filesystem::path directory = testing::MakeTemporaryDirectory();
  for (const char* name : {"MUZIEK", "KLEUR"}) {
    std::filesystem::copy_file(testing::ShippedData() / name, directory / name);
  }
  options.gameDirectory = directory;
  std::ostringstream out;
  std::ostringstream err;
  bool lookNext = false;
  bool ended = false;
  bool atWin = false;
  testing::CommandFeed feed([&]() -> std::string {
    std::vector<std::string> lines;
    const std::string answers = out.str();
    std::istringstream answer(answers);
    for (std::string line; std::getline(answer, line);) lines.push_back(line);
    out.str({});
    if (lookNext) {
      // "ok" to the keys, the answer to `run`, the 25 rows of `screen` and
      // "ok", the tones queued meanwhile and "ok".
      const bool answered = lines.size() >= 29 && lines[0] == "ok" && lines[27] == "ok" &&
                            lines.back() == "ok" &&
                            (Starts(lines[1], "waiting ") || Starts(lines[1], "running ") ||
                             Starts(lines[1], "ended "));
      for (std::size_t tone = 28; answered && tone + 1 < lines.size(); ++tone) {
        if (std::count(lines[tone].begin(), lines[tone].end(), ' ') != 2) {
          soak.faults.push_back("a tone line \"" + lines[tone] + "\"");
          return "";
        }
      }
      if (!answered) {
        soak.faults.push_back("keys, a run, a look and the tones answered with " +
                              std::to_string(lines.size()) + " lines:\n" + answers);
        return "";
      }
      ended = Starts(lines[1], "ended ");
      bool win = false;
      for (std::size_t row = 2; row <= 26; ++row) {
        win |= lines[row].find("Nog een keer J/N") != std::string::npos;
      }
      if (win && !atWin) {
        ++soak.games;
        soak.heapAtWins.push_back(HeapInUse());
      }
      atWin = win;
    }
    if (ended || soak.games >= games) return "";
    std::string batch = "key";
    const int count = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) batch += " " + RandomKey(random);
    soak.keys += count;
    lookNext = true;
    return batch + "\nrun 600\nscreen\ntones\n";
  });
  std::istream in(&feed);
  {
    HeadlessSession session(options, RunProgram, in, out, err);
    session.Run();
  }
  std::filesystem::remove_all(directory);
  ++soak.sessions;
}

// Under a sanitizer every game costs many times as much: fewer games, still
// enough wins for the memory spans compared below.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kGames = 60;
#else
constexpr int kGames = 200;
#endif

TEST(Soak, RandomKeysThroughHundredsOfGamesOnEveryAdapter) {
  std::mt19937 random(20240601);
  Soak soak;
  // The narrow two-colour screen ends each program at its opening; the other
  // two play on, games after games.
  for (int i = 0; i < 20; ++i) PlaySession(Adapter::kCga, kGames, random, soak);
  const Adapter adapters[] = {Adapter::kVga, Adapter::kHercules};
  for (int session = 0; soak.games < kGames && soak.faults.empty(); ++session) {
    PlaySession(adapters[session % 2], kGames, random, soak);
  }
  for (const std::string& fault : soak.faults) ADD_FAILURE() << fault;
  ASSERT_GE(soak.games, kGames);
  // From the least memory in use at the first twenty wins (after a few games
  // have warmed up every cache) to the least at the last twenty.
  constexpr std::size_t kWarmUp = 5;
  constexpr std::size_t kSpan = 20;
  const std::size_t lastFirst = soak.heapAtWins.size() - kSpan;
  const double perGame = (LeastHeap(soak, lastFirst, kSpan) - LeastHeap(soak, kWarmUp, kSpan)) /
                         static_cast<double>(lastFirst - kWarmUp);
  std::cout << soak.sessions << " sessions, " << soak.games << " games won, " << soak.keys
            << " keys; " << LeastHeap(soak, kWarmUp, kSpan) << " bytes in use at the early wins, "
            << perGame << " bytes more per game after that\n";
  // A game that left anything behind would leave at least its tones (tens of
  // kilobytes); a few hundred bytes either way are the allocator's own.
  EXPECT_LT(perGame, 1024.0);
}

}  // namespace
}  // namespace kegel

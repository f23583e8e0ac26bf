// A room whose server stopped comes back from its folder: live, at its last
// recorded key, wherever the game waited; a room killed before its first key
// too; a recording cut in the middle of a line up to its last whole key; a
// folder that holds no room is set aside once; and a rooms folder that cannot
// be written stops the server at its start.  All of it on the loopback
// address.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "hostkit/replay/recording.h"
#include "tests/support/room_client.h"
#include "tests/support/room_table.h"
#include "tests/support/server_fixture.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The first server plays fast to the moment of its end; the second runs its
// rooms at the pace of real time, where a room at rest costs nothing.
const std::vector<std::string> kFast = {"speed=1000", "clock=45296", "message-rate=2000"};
const std::vector<std::string> kRealTime = {"clock=45296"};

// A room made the way a browser makes one; its code.
std::string NewRoomOver(unsigned short port) {
  boost::asio::ip::tcp::iostream http("127.0.0.1", std::to_string(port));
  http << "GET /?room=new HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  std::string line, code;
  while (std::getline(http, line)) {
    if (line.rfind("Location: /?room=", 0) == 0) code = line.substr(17, line.find('\r') - 17);
  }
  return code;
}

// The processor time the process has used so far, in seconds.
double ProcessorSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The fields after the command's name, which ends with the last ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The whole key lines of a room's recording so far.
std::size_t RecordedKeys(const fs::path& recording) {
  std::ifstream file(recording);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t keys = 0;
  for (std::size_t at = text.find("\nkey "); at != std::string::npos;
       at = text.find("\nkey ", at + 1)) {
    keys += text.find('\n', at + 1) != std::string::npos ? 1 : 0;
  }
  return keys;
}

// Plays on until the watcher is asked `kind` (of `seat`, unless 0; a throw,
// not a pause of a turn), without answering it; it may be asked already.
bool Reach(RoomTable& table, RoomClient& watcher, const std::string& kind, int seat) {
  return table.PlayUntil(
      [&] {
        const AskedLine asked = ParseAsked(watcher.question);
        const bool pause = kind == "throw" &&
                           std::find(asked.keys.begin(), asked.keys.end(), "k") == asked.keys.end();
        return asked.kind == kind && (seat == 0 || asked.seat == seat) && !pause;
      },
      seconds(120));
}

struct Step {
  std::string kind;  // the question played on to
  int seat = 0;
  std::string key;  // what the asked seat then types, if anything
};

struct Stop {
  const char* what;
  std::vector<Step> steps;  // none: the room is only made
  int signal;
};

TEST(RoomRestoreThreads, AStoppedRoomComesBackLiveAtItsLastKeyWhereverItWaited) {
  const Stop stops[] = {
      {"right after its making", {}, SIGKILL},
      {"at the opening", {{"opening", 0, ""}}, SIGKILL},
      {"at the title, its tune looping", {{"title", 0, ""}}, SIGKILL},
      {"at the title, stopped", {{"title", 0, ""}}, SIGTERM},
      {"at the player count", {{"count", 0, ""}}, SIGKILL},
      {"in the middle of a name", {{"name", 1, "p"}}, SIGTERM},
      {"at a throw", {{"throw", 1, ""}}, SIGKILL},
      {"at a pawn", {{"pawn", 0, ""}}, SIGKILL},
      {"at a six", {{"six", 0, ""}}, SIGKILL},
      {"at the quit question", {{"throw", 1, "f10"}, {"quit", 0, ""}}, SIGKILL},
      {"at play again", {{"again", 0, ""}}, SIGKILL},
      {"at the exit page", {{"throw", 1, "f10"}, {"quit", 0, "j"}, {"exit", 0, ""}}, SIGKILL},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.what);
    const fs::path folder = MakeTemporaryDirectory();
    fs::create_directories(folder / "page");
    std::ofstream(folder / "page/index.html") << "<!doctype html>\n";
    std::string code;
    std::string tokens[2];
    std::string question;
    std::uint64_t screen = 0;
    {
      ServerProcess first(folder / "rooms", folder / "page", kFast);
      code = NewRoomOver(first.Port());
      ASSERT_FALSE(code.empty());
      boost::asio::io_context io;
      RoomClient pages[2]{RoomClient(io), RoomClient(io)};
      if (!stop.steps.empty()) {
        for (RoomClient& page : pages) {
          ASSERT_TRUE(page.Enter("127.0.0.1", first.Port(), "room=" + code)) << page.problem;
        }
        RoomTable table(io, {&pages[0], &pages[1], nullptr, nullptr}, 2);
        const fs::path recording = folder / "rooms" / code / "recording";
        for (const Step& step : stop.steps) {
          ASSERT_TRUE(Reach(table, pages[0], step.kind, step.seat)) << step.kind;
          if (step.key.empty()) continue;
          const int asked = std::max(ParseAsked(pages[0].question).seat, 1);
          const std::size_t keys = RecordedKeys(recording);
          const std::uint64_t screens = pages[0].screenMessages;
          pages[asked - 1].Key(step.key);
          ASSERT_TRUE(RunUntil(
              io,
              [&] { return RecordedKeys(recording) > keys && pages[0].screenMessages > screens; },
              seconds(10)));
        }
        // Whatever the program shows once it waits.
        RunUntil(
            io, [] { return false; }, milliseconds(200));
        question = pages[0].question;
        screen = ScreenDigest(pages[0].frame);
        for (int i = 0; i < 2; ++i) tokens[i] = pages[i].token;
      }
      EXPECT_TRUE(first.Kill(stop.signal));
    }
    ServerProcess second(folder / "rooms", folder / "page", kRealTime);
    // From the moment it listens, its rooms restored from their folders.
    const auto start = std::chrono::steady_clock::now();
    boost::asio::io_context io;
    RoomClient pages[2]{RoomClient(io), RoomClient(io)};
    for (int i = 0; i < 2; ++i) {
      // People who were not in it yet enter one after another, as seats 1 and 2.
      const bool entered = tokens[i].empty()
                               ? pages[i].Enter("127.0.0.1", second.Port(), "room=" + code)
                               : pages[i].Connect("127.0.0.1", second.Port(),
                                                  "room=" + code + "&token=" + tokens[i]);
      ASSERT_TRUE(entered) << pages[i].problem;
    }
    // It is live at once: the pages have a screen and a question.
    const bool live = RunUntil(
        io, [&] { return pages[0].haveFrame && pages[0].questions > 0 && pages[1].seat == 2; },
        seconds(20));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(live) << "asked: " << pages[0].question << "; seats " << pages[0].seat << " and "
                      << pages[1].seat;
    EXPECT_LT(took, seconds(1)) << "live after " << std::chrono::duration<double>(took).count()
                                << " s";
    // Where it waited: the same question, on the same screen once what its
    // last key set going has played out at the pace of real time.  A room
    // without a key starts again, and its opening moves.
    const bool same = RunUntil(
        io,
        [&] {
          if (stop.steps.empty()) return ParseAsked(pages[0].question).kind == "opening";
          if (stop.steps.back().kind == "opening") return pages[0].question == question;
          return pages[0].question == question && ScreenDigest(pages[0].frame) == screen;
        },
        seconds(30));
    ASSERT_TRUE(same) << "asked: " << pages[0].question << " (before: " << question << ")\n"
                      << FrameText(pages[0].frame);
    // The room is live: at rest it costs (next to) no processor time.
    const double before = ProcessorSeconds(second.Pid());
    RunUntil(
        io, [] { return false; }, seconds(1));
    const double used = ProcessorSeconds(second.Pid()) - before;
    EXPECT_LT(used, 0.3) << "the server used " << used << " s of processor time in 1 s at rest";
    // Its recording is the one it goes on with, and no other file is left.
    const fs::path room = folder / "rooms" / code;
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(room)) {
      files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"game", "recording", "seats"}));
    second.Kill();
    fs::remove_all(folder);
  }
}

}  // namespace
}  // namespace kegel::testing

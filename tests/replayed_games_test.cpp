// Recorded games replayed headless give the same answers, byte for byte, as
// when their digests were taken: screens, attributes, tones, times, cursor,
// mode, palette, pictures and reports.  The recordings and their digests are
// in tests/replays/; on a difference the digests found are written beside
// them as digests.actual.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "computer/computer_player.h"
#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "tests/support/computer_games.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

const std::filesystem::path kReplays = std::filesystem::path(KEGEL_SOURCE_DIR) / "tests/replays";
// Virtual seconds between two looks at the game.
constexpr int kLookEvery = 2;
// Every this many looks, a picture too.
constexpr int kPictureEvery = 5;

class Digest {
 public:
  void Add(std::string_view bytes) {
    for (const char byte : bytes) {
      hash_ ^= static_cast<unsigned char>(byte);
      hash_ *= 1099511628211ULL;
    }
  }
  std::string Hex() const {
    std::ostringstream text;
    text << std::hex;
    text.width(16);
    text.fill('0');
    text << hash_;
    return text.str();
  }

 private:
  std::uint64_t hash_ = 14695981039346656037ULL;
};

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Replayed {
  std::string last;  // the status line of the last run
  std::string answers;
  std::string pictures;
};

// Replays `name` the way `kegelrace --headless --replay` does, looking at
// everything every few virtual seconds until the program rests or ends.
Replayed Replay(const std::string& name) {
  auto recording = ReadRecording(kReplays / name);
  EXPECT_TRUE(recording) << recording.Why();
  if (!recording) return {};
  const auto options = WithRecordedOptions(Options{}, recording->options);
  EXPECT_TRUE(options) << options.Why();
  if (!options) return {};
  HeadlessOptions headless;
  headless.adapter = options->adapter.value_or(Adapter::kVga);
  headless.phosphor = options->phosphor.value_or(Phosphor::kGreen);
  headless.clockSeconds = recording->clockSeconds;
  std::optional<ComputerPlayer> computer;
  if (options->computers > 0) {
    computer.emplace(ComputerSeats{options->computers, options->computerLevels});
    headless.computer = &*computer;
  }
  ReplayFeed feed(std::move(*recording), name);
  headless.replay = &feed;

  const std::filesystem::path pictures = MakeTemporaryDirectory();
  Replayed replayed;
  Digest answers;
  Digest pictureBytes;
  int looks = 0;
  bool done = false;
  const Conversation conversation = Converse(headless, [&](const std::vector<std::string>& got) {
    if (!got.empty()) {
      replayed.last = got.front();
      done = replayed.last.starts_with("ended") || replayed.last.starts_with("waiting");
    }
    if (done || looks > 10000) return std::string();
    std::string batch = "run " + std::to_string(kLookEvery) +
                        "\nscreen\nattrs\ntones\ntime\ncursor\nmode\npalette\n";
    if (++looks % kPictureEvery == 0) {
      batch += "png " + (pictures / (std::to_string(looks) + ".png")).string() + "\n";
    }
    return batch;
  });
  for (const std::string& line : conversation.transcript) answers.Add(line + "\n");
  answers.Add(conversation.errors);
  for (int look = kPictureEvery; look <= looks; look += kPictureEvery) {
    pictureBytes.Add(FileBytes(pictures / (std::to_string(look) + ".png")));
  }
  std::filesystem::remove_all(pictures);
  replayed.answers = answers.Hex();
  replayed.pictures = pictureBytes.Hex();
  return replayed;
}

TEST(ReplayedGames, AnswerByteForByteAsWhenRecorded) {
  std::ifstream expected(kReplays / "digests.txt");
  ASSERT_TRUE(expected) << "no digests.txt in " << kReplays;
  std::ostringstream found;
  bool same = true;
  int games = 0;
  for (std::string line; std::getline(expected, line);) {
    if (line.empty() || line.front() == '#') {
      found << line << "\n";
      continue;
    }
    std::istringstream words(line);
    std::string name;
    words >> name;
    const Replayed replayed = Replay(name);
    ++games;
    std::ostringstream entry;
    entry << std::left << std::setw(27) << name << replayed.answers << "  " << replayed.pictures
          << "  " << replayed.last;
    found << entry.str() << "\n";
    EXPECT_EQ(entry.str(), line);
    same = same && entry.str() == line;
  }
  EXPECT_GT(games, 0);
  if (!same) std::ofstream(kReplays / "digests.actual") << found.str();
}

}  // namespace
}  // namespace kegel::testing

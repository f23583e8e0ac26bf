// Writing a recording: an old one of the same name is kept until the game
// has run, pipes and devices are written straight away or refused, and a
// failure says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hostkit/replay/recording.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

namespace fs = std::filesystem;

// A version 1 recording. New ones begin with "kegelrace recording 2", so the first line alone
// tells whether a file still holds the old contents.
const std::string kOld = "kegelrace recording 1\noptions\nclock 0\nkey 5 x\n";

// Read as binary, so that comparisons are byte for byte. A file that cannot be opened gives "",
// which matches neither kOld nor a new head.
std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Counts names directly in the directory, not those in folders below it. A count of 1 therefore
// shows that no second file was left beside the recording.
std::size_t Entries(const fs::path& directory) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

// The two options come back joined by a space in the head's second line, and 12.5 as its clock
// line. The placing is left at its default.
Result<std::unique_ptr<KeyRecorder>> Create(const fs::path& path) {
  return KeyRecorder::Create(path, {"--adapter", "vga"}, 12.5);
}

class RecordingFile : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(directory_); }

  // Must stay declared before file_, whose initialiser uses it: members are initialised in the
  // order of their declaration.
  const fs::path directory_ = MakeTemporaryDirectory();
  const fs::path file_ = directory_ / "keep.rec";
};

TEST_F(RecordingFile, AnOldRecordingIsReplacedOnlyOnceTheGameHasRun) {
  std::ofstream(file_) << kOld;
  ::chmod(file_.c_str(), 0640);
  {
    // The game never ran (no window could be opened): nothing changes.
    auto recorder = Create(file_);
    ASSERT_TRUE(recorder) << recorder.Why();
    // Looked at while the recorder still lives, then again after it is destroyed: neither making
    // it nor dropping it without a key may touch the old file.
    EXPECT_EQ(Contents(file_), kOld);
  }
  EXPECT_EQ(Contents(file_), kOld);
  EXPECT_EQ(Entries(directory_), 1u);
  {
    auto recorder = Create(file_);
    ASSERT_TRUE(recorder) << recorder.Why();
    (*recorder)->Key(100, "y", VideoFrame{});
    const std::string head = "kegelrace recording 2\noptions --adapter vga\nclock 12.5\n";
    // The recorder is still open here, so the first key is what puts the new file in place, and
    // its line can be read at once without waiting for End.
    EXPECT_TRUE(Contents(file_).starts_with(head + "key 100 y ")) << Contents(file_);
    (*recorder)->Key(200, "\r", VideoFrame{});
    (*recorder)->End(300, VideoFrame{});
    const auto read = ReadRecording(file_);
    ASSERT_TRUE(read) << read.Why();
    EXPECT_EQ(read->keys.size(), 2u);
    EXPECT_TRUE(read->end);
  }
  EXPECT_EQ(Entries(directory_), 1u);
  struct stat status {};
  ASSERT_EQ(::stat(file_.c_str(), &status), 0);
  // The mask drops the file type bits. The old file's 0640 must carry over to the one that
  // replaced it.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(RecordingFile, ARoomsRecordingTakesItsNameAtOnce) {
  std::ofstream(file_) << kOld;
  auto recorder =
      KeyRecorder::Create(file_, {"--adapter", "vga"}, 12.5, KeyRecorder::Placing::kAtOnce);
  ASSERT_TRUE(recorder) << recorder.Why();
  // Before the first key, under its own name and no other.
  const std::string head = "kegelrace recording 2\noptions --adapter vga\nclock 12.5\n";
  EXPECT_EQ(Contents(file_), head);
  EXPECT_EQ(Entries(directory_), 1u);
  (*recorder)->Key(100, "y", VideoFrame{});
  EXPECT_TRUE(Contents(file_).starts_with(head + "key 100 y ")) << Contents(file_);
  EXPECT_EQ(Entries(directory_), 1u);
}

TEST_F(RecordingFile, ARecordingThatIsALinkKeepsItsLink) {
  fs::create_directory(directory_ / "kept");
  std::ofstream(directory_ / "kept" / "game.rec") << kOld;
  // The relative target is resolved from the link's own directory, so it names kept/game.rec there
  // whatever the working directory is.
  fs::create_symlink("kept/game.rec", file_);
  {
    auto recorder = Create(file_);
    ASSERT_TRUE(recorder) << recorder.Why();
    (*recorder)->End(5, VideoFrame{});
  }
  EXPECT_TRUE(fs::is_symlink(file_));
  // No key was recorded: End alone is enough to replace the old contents.
  EXPECT_TRUE(Contents(directory_ / "kept" / "game.rec").starts_with("kegelrace recording 2\n"));
  EXPECT_EQ(Entries(directory_ / "kept"), 1u);
}

TEST_F(RecordingFile, ANamedPipeIsWrittenWhileAProgramReadsItAndRefusedWhenNoneDoes) {
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  // A plain open of a pipe for writing waits until a reader comes, so Create has to return without
  // waiting or the test would hang here.
  const auto refused = Create(file_);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Why(), "cannot write the recording " + file_.string() +
                               ": a named pipe that no program reads");

  // O_NONBLOCK lets the reading end open before there is a writer, and makes the read below fail
  // rather than wait if nothing was written.
  const int reader = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto recorder = Create(file_);
  ASSERT_TRUE(recorder) << recorder.Why();
  std::vector<std::string> told;
  (*recorder)->SetReporter([&](const std::string& sentence) { told.push_back(sentence); });
  (*recorder)->Key(7, "x", VideoFrame{});
  char bytes[256] = {};
  const ssize_t n = ::read(reader, bytes, sizeof bytes);
  ASSERT_GT(n, 0);
  EXPECT_TRUE(
      std::string(bytes, static_cast<std::size_t>(n)).starts_with("kegelrace recording 2\n"));
  // The reader goes away: the recording ends, and says so, and the program
  // goes on.
  ::close(reader);
  (*recorder)->Key(8, "y", VideoFrame{});
  (*recorder)->Key(9, "z", VideoFrame{});
  // Two keys follow the close but only one sentence is expected: key 8 meets the broken pipe, and
  // key 9 adds nothing.
  EXPECT_EQ(told, std::vector<std::string>{"cannot write the recording " + file_.string() +
                                           ": Broken pipe; it ends before this key"});
  EXPECT_TRUE(fs::is_fifo(file_));
}

TEST_F(RecordingFile, WhatCannotBeWrittenIsRefusedWithItsCause) {
  // /dev/full opens normally and fails only when written to, so its case holds only if Create
  // itself writes the head out.
  struct Case {
    fs::path path;
    std::string cause;
  } cases[] = {
      {"/dev/full", "No space left on device"},
      {directory_, "not a regular file but a directory"},
      {directory_ / "none" / "game.rec", "No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto refused = Create(c.path);
    ASSERT_FALSE(refused) << c.path;
    EXPECT_EQ(refused.Why(), "cannot write the recording " + c.path.string() + ": " + c.cause);
  }
  // A device that takes everything is written straight away.
  EXPECT_TRUE(Create("/dev/null"));
}

TEST_F(RecordingFile, ADiskThatFillsUpLeavesTheOldRecordingAndNoOtherFile) {
  // The disk fills up while the head is written.
  std::ofstream(file_) << kOld;
  const auto refused = [&] {
    // The head's first line alone is 22 bytes, past this 16. The lambda ends the limit's scope as
    // soon as Create returns, before the checks.
    WriteLimit full(16);
    return Create(file_);
  }();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Why(), "cannot write the recording " + file_.string() + ": File too large");
  EXPECT_EQ(Contents(file_), kOld);
  EXPECT_EQ(Entries(directory_), 1u);
}

}  // namespace
}  // namespace kegel::testing

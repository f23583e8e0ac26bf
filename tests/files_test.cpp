/*
 * Tests reading and writing of the game's number files through FileService, with a temporary
 * directory for each test. Files are prepared and inspected with plain streams and filesystem
 * calls, so the service is measured against actual bytes, links and permissions. Reading goes
 * through OpenForReading and ReadNumber. A save goes through OpenForWriting, WriteNumberLine and
 * CloseAll, and it is at CloseAll that a save that cannot be completed fails. Problems arrive as a
 * Failure whose number and sentence the tests compare.
 */
#include "pc/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "os/temporary_file.h"
#include "pc/failure.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;

// The failure `action` raises: its number and its sentence.
struct Raised {
  // Stays 0 when the action raised nothing.
  int number = 0;
  std::string sentence;
};
// Only a Failure is caught; another exception passes through and fails the test.
Raised RaisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return {failure.Number(), failure.what()};
  }
  return {};
}

// The highest resident memory of the whole process so far, which Linux gives in kilobytes. It
// never falls, so a difference between two calls counts only growth beyond the earlier peak.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The test framework builds a new fixture for each test, so no files carry over. directory_ must
// stay declared before files_: members are initialised in order of declaration, and files_ is
// built from directory_.
class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : directory_(testing::MakeTemporaryDirectory()), files_(directory_) {}
  ~FilesTest() override { std::filesystem::remove_all(directory_); }

  // Binary mode keeps the carriage returns and line feeds exactly as given. The stream closes at
  // the end of the statement, so the bytes are on file when the service opens it.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }
  // Gives an empty string for a file that is missing.
  std::string Read(const std::string& name) {
    std::ifstream file(directory_ / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path directory_;
  FileService files_;
};

TEST_F(FilesTest, ReadNumberAcceptsEveryWrittenAndHandMadeForm) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<double> values;
  };
  // A run of blanks separates only once, but two commas enclose an empty item that reads as 0. An
  // empty line reads as 0 at the start of the file, while empty lines after a number are skipped,
  // so the last case gives 5 and then 6. Text without a leading number is 0, and 7x gives 7.
  const Case cases[] = {
      {"written form", " 62 \r\n 2 \r\n 60 \r\n 4 \r\n", {62, 2, 60, 4}},
      {"line feeds", "62\n2\n60\n4\n", {62, 2, 60, 4}},
      {"carriage returns", "62\r2\r60\r4", {62, 2, 60, 4}},
      {"commas", "62, 2,60 ,4", {62, 2, 60, 4}},
      {"blanks", "62 2   60 4", {62, 2, 60, 4}},
      {"empty line and word", "\r\nabc\r\n7x\r\n-1", {0, 0, 7, -1}},
      {"empty items between commas", "1,,3", {1, 0, 3}},
      {"blank lines after a number", "5\r\n\n\n6", {5, 6}},
  };
  for (const Case& c : cases) {
    Write("KLEUR", c.bytes);
    files_.OpenForReading("KLEUR");
    for (double value : c.values) EXPECT_EQ(files_.ReadNumber(), value) << c.name;
    // One read beyond the expected values must fail with 62, which also proves that the file held
    // no further items.
    EXPECT_EQ(FailureOf([&] { files_.ReadNumber(); }), 62) << c.name;
    files_.CloseAll();
  }
}

TEST_F(FilesTest, ReadingAfterTheLastLineFails) {
  Write("MUZIEK", " 14 \r\n");
  files_.OpenForReading("MUZIEK");
  EXPECT_EQ(files_.ReadNumber(), 14);
  EXPECT_EQ(FailureOf([&] { files_.ReadNumber(); }), 62);
}

TEST_F(FilesTest, MissingFileFailsWithFiftyThree) {
  EXPECT_EQ(FailureOf([&] { files_.OpenForReading("KLEUR"); }), 53);
  // A name that steps out of the directory gets 75, not the 53 of a missing file.
  EXPECT_EQ(FailureOf([&] { files_.OpenForReading("../KLEUR"); }), 75);
}

TEST_F(FilesTest, OnlyARegularFileIsReadAnythingElseFailsAtOnceSayingWhatItIs) {
  // A named pipe would wait for a writer for ever and a device never ends;
  // each is refused before a byte is read, with the number of a missing file.
  fs::create_directory(directory_ / "folder");
  Write("real", " 7 \r\n");
  const sockaddr_un address = [&] {
    // The structure starts zeroed and at most size - 1 characters are copied, so the path stays
    // terminated; std::string::copy adds no zero of its own.
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = (directory_ / "socket").string();
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    return a;
  }();
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  // Binding is what creates the socket's entry in the directory. No connection is needed, so it
  // never listens.
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(mkfifo((directory_ / "pipe").c_str(), 0644), 0);
  struct Case {
    const char* what;
    fs::path linksTo;  // KLEUR is a link to this, or a pipe when empty
    const char* sentence;
  };
  const Case cases[] = {
      {"named pipe", "", "KLEUR: not a regular file but a named pipe"},
      {"link to a pipe", directory_ / "pipe", "KLEUR: not a regular file but a named pipe"},
      {"link to zeros", "/dev/zero", "KLEUR: not a regular file but a device"},
      {"link to a terminal", "/dev/tty", "KLEUR: not a regular file but a device"},
      {"directory", directory_ / "folder", "KLEUR: not a regular file but a directory"},
      {"socket", directory_ / "socket", "KLEUR: not a regular file but a socket"},
      {"dangling link", directory_ / "nothing", "KLEUR: file not found"},
  };
  for (const Case& c : cases) {
    // Removes the link itself, not what it points to; in the first round there is nothing to
    // remove yet, which is no error.
    fs::remove(directory_ / "KLEUR");
    if (c.linksTo.empty()) {
      ASSERT_EQ(mkfifo((directory_ / "KLEUR").c_str(), 0644), 0);
    } else {
      fs::create_symlink(c.linksTo, directory_ / "KLEUR");
    }
    const Raised raised = RaisedBy([&] { files_.OpenForReading("KLEUR"); });
    EXPECT_EQ(raised.number, 53) << c.what;
    EXPECT_EQ(raised.sentence, c.sentence) << c.what;
    // A refused open must leave no file behind, so the read fails with 62 as it does at the end of
    // a file.
    EXPECT_EQ(FailureOf([&] { files_.ReadNumber(); }), 62) << c.what << ": nothing is open";
  }
  close(listening);
  // A link to a regular file is read as that file.
  fs::remove(directory_ / "KLEUR");
  // A relative target is resolved from the folder the link is in, not from the working directory.
  fs::create_symlink("real", directory_ / "KLEUR");
  files_.OpenForReading("KLEUR");
  EXPECT_EQ(files_.ReadNumber(), 7);
}

TEST_F(FilesTest, AnUnreadableFileFailsWithFiftyThreeSayingPermissionDenied) {
  Write("KLEUR", " 7 \r\n");
  fs::permissions(directory_ / "KLEUR", fs::perms::none);
  // Others may enter the directory, so that for the user without rights it is the file's own
  // permissions that refuse the read.
  fs::permissions(directory_,
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  // Root reads every file, so the reader runs as a user without rights.
  auto attempt = [&] { return RaisedBy([&] { files_.OpenForReading("KLEUR"); }); };
  if (geteuid() != 0) {
    const Raised raised = attempt();
    EXPECT_EQ(raised.number, 53);
    EXPECT_EQ(raised.sentence, "KLEUR: permission denied");
    return;
  }
  // Giving up root cannot be undone, so it happens in a child process and the tests that follow
  // keep their rights.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: after setuid the process would no longer have the right to change it.
    const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
    const Raised raised = attempt();
    // _exit skips destructors and exit handlers, so the child neither removes the parent's
    // directory nor reports test results. Its exit status carries the verdict: 0 only if the
    // rights were dropped and both number and sentence were right.
    _exit(dropped && raised.number == 53 && raised.sentence == "KLEUR: permission denied" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "a user without rights was not told \"KLEUR: permission denied\" with 53";
}

TEST_F(FilesTest, AFileOfAnySizeIsReadAPieceAtATime) {
  // Four numbers, then half a gigabyte (a hole of zeros, so the disk is spared).
  constexpr off_t kSize = off_t{512} << 20;
  Write("KLEUR", " 62 \r\n 2 \r\n 60 \r\n 4 \r\n");
  // Truncating to a larger size extends the file with zeros that take up no disk blocks.
  ASSERT_EQ(truncate((directory_ / "KLEUR").c_str(), kSize), 0);
  const long before = PeakKilobytes();
  files_.OpenForReading("KLEUR");
  for (double value : {62, 2, 60, 4}) EXPECT_EQ(files_.ReadNumber(), value);
  files_.CloseAll();
  // The limit of 65,536 kilobytes is an eighth of the file, so loading it whole would show.
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "kilobytes held to read four numbers";
}

TEST_F(FilesTest, WriteNumberLineBytes) {
  // The old contents are longer than the new, so a save that only wrote over the beginning would
  // leave a tail behind.
  Write("KLEUR", "old contents that are longer than the new ones\r\n");
  files_.OpenForWriting("KLEUR");
  for (double value : {63, 0, 12, 7, 5, -3}) files_.WriteNumberLine(value);
  files_.CloseAll();
  // A number is written with a blank or a minus sign in front, one blank after it, then carriage
  // return and line feed.
  EXPECT_EQ(Read("KLEUR"), " 63 \r\n 0 \r\n 12 \r\n 7 \r\n 5 \r\n-3 \r\n");
  // Nothing but the file itself is left in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(FilesTest, ASaveKeepsThePermissionsAndWritesThroughALink) {
  const std::string saved = " 9 \r\n";
  auto save = [&] {
    files_.OpenForWriting("KLEUR");
    files_.WriteNumberLine(9);
    files_.CloseAll();
  };
  // Permissions of the old file, or those of a new one.
  for (const fs::perms perms : {fs::perms::owner_read | fs::perms::owner_write,
                                fs::perms::owner_all | fs::perms::group_read}) {
    Write("KLEUR", " 1 \r\n");
    fs::permissions(directory_ / "KLEUR", perms);
    save();
    EXPECT_EQ(fs::status(directory_ / "KLEUR").permissions(), perms);
  }
  // With no old file to take permissions from, the new one must be readable by everyone and
  // writable by its owner.
  fs::remove(directory_ / "KLEUR");
  save();
  EXPECT_EQ(fs::status(directory_ / "KLEUR").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);

  // Through a chain of links, relative and absolute, to a file elsewhere: the
  // links stay and the file they lead to is replaced beside itself.
  fs::create_directory(directory_ / "elsewhere");
  Write("elsewhere/colours", " 1 \r\n");
  fs::remove(directory_ / "KLEUR");
  // KLEUR leads to middle by a relative link, and middle to elsewhere/colours by an absolute one.
  fs::create_symlink("middle", directory_ / "KLEUR");
  fs::create_symlink(directory_ / "elsewhere/colours", directory_ / "middle");
  save();
  EXPECT_TRUE(fs::is_symlink(directory_ / "KLEUR"));
  EXPECT_TRUE(fs::is_symlink(directory_ / "middle"));
  EXPECT_EQ(Read("elsewhere/colours"), saved);
  EXPECT_EQ(Names(), (std::vector<std::string>{"KLEUR", "elsewhere", "middle"}));
  // Only the saved file is in the target's folder, so no temporary file was left there either.
  EXPECT_EQ(std::distance(fs::directory_iterator(directory_ / "elsewhere"), {}), 1);

  // A link to nothing yet makes the file it names.
  fs::remove(directory_ / "middle");
  fs::create_symlink("elsewhere/new", directory_ / "middle");
  save();
  EXPECT_EQ(Read("elsewhere/new"), saved);
}

TEST_F(FilesTest, ASaveNeverReplacesWhatIsNotAFile) {
  ASSERT_EQ(mkfifo((directory_ / "pipe").c_str(), 0644), 0);
  fs::create_symlink("pipe", directory_ / "KLEUR");
  files_.OpenForWriting("KLEUR");
  files_.WriteNumberLine(9);
  // Opening and writing raise nothing; only CloseAll finds the pipe. The sentence is the same as
  // for reading, but the number is 75 instead of 53.
  const Raised raised = RaisedBy([&] { files_.CloseAll(); });
  EXPECT_EQ(raised.number, 75);
  EXPECT_EQ(raised.sentence, "KLEUR: not a regular file but a named pipe");
  EXPECT_TRUE(fs::is_fifo(directory_ / "pipe"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"KLEUR", "pipe"}));
}

TEST_F(FilesTest, StartingRemovesOnlyTheTemporaryFilesThatNoSaveIsWriting) {
  struct Case {
    const char* name;
    bool stale;  // a temporary file of a save that did not finish
  };
  // A stale name is a dot, KLEUR or MUZIEK, another dot and six letters or digits. The near misses
  // have three or seven characters, a hyphen, no leading dot or another name, and must survive.
  const Case cases[] = {
      {".KLEUR.a1B2c3", true},   {".MUZIEK.zzzzzz", true}, {".KLEUR.abc", false},
      {".KLEUR.abcdefg", false}, {"KLEUR.abcdef", false},  {".OTHER.abcdef", false},
      {".KLEUR.abc-ef", false},  {"KLEUR", false},
  };
  for (const Case& c : cases) Write(c.name, "x");
  // A save that is writing right now holds its file's lock.
  TemporaryFile writing(directory_, "KLEUR");
  ASSERT_TRUE(writing.Created());
  fs::create_directory(directory_ / "elsewhere");
  Write("elsewhere/.KLEUR.q1w2e3", "x");
  // The link makes elsewhere a folder to clean too, since a save through a link puts its temporary
  // file beside the target. The target itself need not exist.
  fs::create_symlink("elsewhere/colours", directory_ / "MUZIEK");

  RemoveStaleTemporaryFiles(directory_);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(directory_ / c.name), !c.stale) << c.name;
  EXPECT_FALSE(fs::exists(directory_ / "elsewhere/.KLEUR.q1w2e3")) << "beside a linked file";
  ASSERT_TRUE(writing.Write("1"));
  EXPECT_TRUE(writing.Replace(directory_ / "KLEUR")) << "the running save goes on";
  EXPECT_EQ(Read("KLEUR"), "1");
}

TEST_F(FilesTest, ASaveIntoAVanishedDirectoryFailsAndLeavesTheFileClosed) {
  FileService gone(directory_ / "gone");
  gone.OpenForWriting("KLEUR");
  gone.WriteNumberLine(1);
  // The failed save also drops what was waiting: the second CloseAll has nothing to do and raises
  // nothing, and a further write finds no file open.
  EXPECT_EQ(FailureOf([&] { gone.CloseAll(); }), 75);
  EXPECT_EQ(FailureOf([&] { gone.CloseAll(); }), 0) << "nothing is left to write out";
  EXPECT_EQ(FailureOf([&] { gone.WriteNumberLine(2); }), 75) << "no file is open";
}

TEST_F(FilesTest, ASaveIntoAnUnwritableDirectoryFailsAndKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  Write("KLEUR", " 1 \r\n");
  // Without write permission on the directory no new file can be made beside the old one, though
  // the old one stays readable.
  std::filesystem::permissions(
      directory_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  files_.OpenForWriting("KLEUR");
  files_.WriteNumberLine(9);
  EXPECT_NE(FailureOf([&] { files_.CloseAll(); }), 0);
  // The rights must come back before the fixture's destructor, which could not delete the file
  // from a directory it may not write to.
  std::filesystem::permissions(directory_, std::filesystem::perms::owner_all);
  EXPECT_EQ(Read("KLEUR"), " 1 \r\n");
}

}  // namespace
}  // namespace kegel

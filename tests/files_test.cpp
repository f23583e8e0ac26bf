#include "platform/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/failure.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

using testing::FailureOf;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : directory_(testing::MakeTemporaryDirectory()), files_(directory_) {}
  ~FilesTest() override { std::filesystem::remove_all(directory_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream file(directory_ / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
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
  EXPECT_EQ(FailureOf([&] { files_.OpenForReading("../KLEUR"); }), 75);
}

TEST_F(FilesTest, WriteNumberLineBytes) {
  Write("KLEUR", "old contents that are longer than the new ones\r\n");
  files_.OpenForWriting("KLEUR");
  for (double value : {63, 0, 12, 7, 5, -3}) files_.WriteNumberLine(value);
  files_.CloseAll();
  EXPECT_EQ(Read("KLEUR"), " 63 \r\n 0 \r\n 12 \r\n 7 \r\n 5 \r\n-3 \r\n");
  // Nothing but the file itself is left in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(FilesTest, ASaveIntoAVanishedDirectoryFailsAndLeavesTheFileClosed) {
  FileService gone(directory_ / "gone");
  gone.OpenForWriting("KLEUR");
  gone.WriteNumberLine(1);
  EXPECT_EQ(FailureOf([&] { gone.CloseAll(); }), 75);
  EXPECT_EQ(FailureOf([&] { gone.CloseAll(); }), 0) << "nothing is left to write out";
  EXPECT_EQ(FailureOf([&] { gone.WriteNumberLine(2); }), 75) << "no file is open";
}

TEST_F(FilesTest, ASaveIntoAnUnwritableDirectoryFailsAndKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  Write("KLEUR", " 1 \r\n");
  std::filesystem::permissions(
      directory_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  files_.OpenForWriting("KLEUR");
  files_.WriteNumberLine(9);
  EXPECT_NE(FailureOf([&] { files_.CloseAll(); }), 0);
  std::filesystem::permissions(directory_, std::filesystem::perms::owner_all);
  EXPECT_EQ(Read("KLEUR"), " 1 \r\n");
}

}  // namespace
}  // namespace kegel

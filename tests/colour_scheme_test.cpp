/*
 * Checks how the colour file KLEUR becomes palette entries and how it is written back. The tests
 * put bytes in the fixture's directory, run ApplyColourScheme through Apply, which turns a raised
 * Failure into its number, and compare the whole palette, so a change to any other entry shows as
 * well.
 */
#include "settings/colour_scheme.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pc/failure.h"
#include "tests/support/game_fixture.h"

namespace kegel {
namespace {

class ColourSchemeTest : public ::testing::Test {
 protected:
  void WriteColourFile(const std::string& bytes) {
    // Binary mode keeps the line ends exactly as given, on platforms that would translate them
    // too.
    std::ofstream(game_.test.directory / "KLEUR", std::ios::binary) << bytes;
  }
  std::string ColourFileBytes() {
    std::ifstream file(game_.test.directory / "KLEUR", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  std::array<std::uint8_t, 16> Palette() {
    VideoFrame frame;
    game_.test.machine.Screen().Snapshot(frame);
    return frame.palette;
  }
  // The failure number ApplyColourScheme raised, 0 for none.
  int Apply() {
    // Only Failure is caught; any other exception leaves the helper and fails the test.
    try {
      ApplyColourScheme(game_.context);
    } catch (const Failure& failure) {
      return failure.Number();
    }
    return 0;
  }

  testing::GameFixture game_;
};

TEST_F(ColourSchemeTest, TheColourFileSetsPaletteEntries14_2_12And4) {
  struct Case {
    const char* name;
    std::string bytes;
    std::array<int, 4> entries;  // 14, 2, 12, 4
  };
  // Text and empty lines count as 0. Of the values outside the range, 100, 64 and 127 give their
  // remainders by 64, which are 36, 0 and 63, but -1 gives 2.
  const Case cases[] = {
      {"shipped values", " 62 \r\n 2 \r\n 60 \r\n 4 \r\n 0 \r\n", {62, 2, 60, 4}},
      {"all black", " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n", {0, 0, 0, 0}},
      {"line feeds", "10\n20\n30\n40\n", {10, 20, 30, 40}},
      {"one line with blanks", "10 20 30 40", {10, 20, 30, 40}},
      {"one line with commas", "10,20, 30 ,40", {10, 20, 30, 40}},
      {"words and empty lines", "rood\r\n\r\n30\r\n40\r\n", {0, 0, 30, 40}},
      {"outside 0-63", "100\r\n-1\r\n64\r\n127\r\n", {36, 2, 0, 63}},
      {"the fifth line has no effect", "62\n2\n60\n4\n33\n", {62, 2, 60, 4}},
      // Beyond 32 bits a whole number still saturates as it does below them,
      // on every platform (the page's WebAssembly has a 32-bit long).
      {"beyond 32 bits", "2147483648\n4294967296.5\n1e10\n1e15\n", {63, 63, 63, 63}},
      {"far beyond 32 bits", "1e16\n1e30\n-2147483649\n-1e30\n", {63, 63, 0, 0}},
  };
  for (const Case& c : cases) {
    // The expected palette is built from the standard one, so the mode is switched away and back
    // to keep one case's colours out of the next.
    game_.test.machine.SelectScreenMode(2);
    game_.test.machine.SelectScreenMode(0);
    WriteColourFile(c.bytes);
    ASSERT_EQ(Apply(), 0) << c.name;
    std::array<std::uint8_t, 16> expected = kStandardPalette;
    expected[14] = static_cast<std::uint8_t>(c.entries[0]);
    expected[2] = static_cast<std::uint8_t>(c.entries[1]);
    expected[12] = static_cast<std::uint8_t>(c.entries[2]);
    expected[4] = static_cast<std::uint8_t>(c.entries[3]);
    EXPECT_EQ(Palette(), expected) << c.name;
  }
}

TEST_F(ColourSchemeTest, AMissingOrShortColourFileFails) {
  // Three values are one too few. Four are enough, as the one-line cases above show.
  WriteColourFile("62\n2\n60\n");
  EXPECT_EQ(Apply(), kInputPastEnd);
  std::filesystem::remove(game_.test.directory / "KLEUR");
  EXPECT_EQ(Apply(), kFileNotFound);
}

TEST_F(ColourSchemeTest, TheMonochromeSchemeReadsNoFileAndKeepsThePalette) {
  std::filesystem::remove(game_.test.directory / "KLEUR");
  // Kind 2 is the monochrome display.
  game_.context.DisplayKind = 2;
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(Palette(), kStandardPalette);
  EXPECT_EQ(game_.context.colours.SchemeKind, 2);
}

TEST_F(ColourSchemeTest, SavingWritesAllFiveValuesAsNumberLines) {
  // Element 0 is not written; the file holds elements 1 to 5.
  game_.context.colours.PaletteValue = {0, 63, 0, 12, 7, 5};
  SaveColourFile(game_.context);
  EXPECT_EQ(ColourFileBytes(), " 63 \r\n 0 \r\n 12 \r\n 7 \r\n 5 \r\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(game_.test.directory)) {
    ++files;
  }
  EXPECT_EQ(files, 1) << "the temporary file is gone";
}

}  // namespace
}  // namespace kegel

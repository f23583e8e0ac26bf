#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/display/renderer.h"
#include "hosts/terminal/screen_cells.h"
#include "hosts/terminal/terminal_colours.h"
#include "hosts/terminal/terminal_keys.h"
#include "hosts/terminal/terminal_locale.h"
#include "pc/keyboard.h"

namespace kegel {
namespace {

TEST(TerminalKeys, DecodesWhatTerminalsSendIntoTheGamesKeys) {
  struct Case {
    const char* bytes;
    std::vector<std::string> keys;  // as the keyboard queue holds them
  };
  const std::string f10 = Keyboard::Extended(scan::kF10);
  const std::string left = Keyboard::Extended(scan::kLeft);
  const Case cases[] = {
      {"a2\r", {"a", "2", "\r"}},
      {"\x7f\b\t", {"\b", "\b", "\t"}},
      {"\x1b[21~", {f10}},             // xterm
      {"\x1bOx", {"8"}},               // the keypad in application mode
      {"\x1b[D\x1bOD", {left, left}},  // normal and application cursor keys
      {"\x1b[1;5D", {left}},           // with Ctrl
      {"\x1b[[A\x1bOP\x1b[11~",
       {Keyboard::Extended(scan::kF1), Keyboard::Extended(scan::kF1),
        Keyboard::Extended(scan::kF1)}},  // console, VT100, rxvt
      {"\x1b[24~", {Keyboard::Extended(scan::kF12)}},
      {"\xc3\xa9\xe2\x82\xac", {"\x82"}},  // é is in the code page, € is not
      {"\x1b", {"\x1b"}},                  // Esc alone, after the pause
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes);
    std::vector<std::string> keys;
    for (const TermKey& key : decoder.Take(true)) {
      if (auto game = GameKey(key)) keys.push_back(*game);
    }
    EXPECT_EQ(keys, c.keys) << c.bytes;
    EXPECT_FALSE(decoder.Incomplete()) << c.bytes;
  }
}

TEST(TerminalKeys, WaitsForTheRestOfASplitSequence) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[2");
  EXPECT_TRUE(decoder.Take(false).empty());
  EXPECT_TRUE(decoder.Incomplete());
  decoder.Feed("1~\xc3");
  EXPECT_EQ(decoder.Take(false), (std::vector<TermKey>{{0, "f10"}}));
  decoder.Feed("\xa9");
  EXPECT_EQ(decoder.Take(false), (std::vector<TermKey>{{U'\u00e9', ""}}));
}

TEST(TerminalLocale, TakesUtf8WhereTheLocaleNamesNoCharacterSet) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    bool none;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true},  // an SSH client that sends no LANG
      {"", "", "", true},                 // set, but empty
      {nullptr, nullptr, "C", true},
      {nullptr, "POSIX", "nl_NL.UTF-8", true},  // LC_CTYPE before LANG
      {nullptr, nullptr, "nl_NL.UTF-8", false},
      {"", nullptr, "en_GB.ISO-8859-1", false},   // a character set of its own
      {"C", "nl_NL.UTF-8", "nl_NL.UTF-8", true},  // LC_ALL first
      {nullptr, "C.UTF-8", nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesNoCharacterSet(c.all, c.ctype, c.lang), c.none)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(TerminalColours, GivesEachDepthItsNearestColours) {
  EXPECT_EQ(DepthOf(1 << 24), ColourDepth::kDirect);
  EXPECT_EQ(DepthOf(256), ColourDepth::k256);
  EXPECT_EQ(DepthOf(16), ColourDepth::kSixteen);
  EXPECT_EQ(DepthOf(8), ColourDepth::kEight);
  EXPECT_EQ(DepthOf(-1), ColourDepth::kNone);
  // The PC's blue, red and brown, and their bright forms, in the terminal's order.
  EXPECT_EQ(AnsiOf(1), 4);
  EXPECT_EQ(AnsiOf(4), 1);
  EXPECT_EQ(AnsiOf(6), 3);
  EXPECT_EQ(AnsiOf(9), 12);
  for (int index = 0; index < 16; ++index) {
    EXPECT_EQ(NearestStandard(StandardColour(index)), index);
    // The fixed 256 colours come within a step of the cube of each PC colour.
    const std::uint32_t shown = Palette256Colour(Palette256Of(StandardColour(index)));
    for (int shift : {0, 8, 16}) {
      const int want = static_cast<int>((StandardColour(index) >> shift) & 0xFF);
      const int got = static_cast<int>((shown >> shift) & 0xFF);
      EXPECT_LE(std::abs(want - got), 20) << index;
    }
  }
  EXPECT_EQ(Palette256Of(0xFF000000), 16);
  EXPECT_EQ(Palette256Of(0xFFFFFFFF), 231);
}

TEST(ScreenCells, CentresTheTextScreenAndHalvesAPixelScreen) {
  VideoFrame text;
  text.palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  text.cells[CellIndex(1, 1)] = Cell{0xC9, 0x9E};  // a double corner, yellow on blue, blinking
  text.cursorShown = true;
  text.cursorRow = 25;
  text.cursorColumn = 80;
  CellGrid grid;
  CellsOf(text, 100, 31, grid);
  const TermCell& corner = grid.At(3, 10);
  EXPECT_EQ(corner.ch, U'\u2554');
  EXPECT_EQ(corner.inkIndex, 14);
  EXPECT_EQ(corner.paperIndex, 1);
  EXPECT_TRUE(corner.blink);
  EXPECT_EQ(grid.At(2, 10).paper, 0xFF000000u);
  EXPECT_EQ(grid.cursorRow, 27);
  EXPECT_EQ(grid.cursorColumn, 89);

  VideoFrame pixels;
  pixels.mode = screen_mode::kSixteenColour;
  pixels.width = 640;
  pixels.height = 480;
  pixels.palette = text.palette;
  pixels.pixels.assign(640 * 480, 0);
  // The top left quarter in colour 12, a single-pixel line across the middle
  // in colour 14.
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) pixels.pixels[static_cast<std::size_t>(y * 640 + x)] = 12;
  }
  for (int x = 0; x < 640; ++x) pixels.pixels[static_cast<std::size_t>(360 * 640 + x)] = 14;
  CellsOf(pixels, 80, 25, grid);
  // 4:3 in 25 rows of two pixels: 66 columns by 50 half rows, centred.
  EXPECT_EQ(grid.At(0, 6).ch, U' ');
  EXPECT_EQ(grid.At(0, 7).ch, kUpperHalf);
  EXPECT_EQ(grid.At(0, 7).ink, StandardColour(12));
  EXPECT_EQ(grid.At(0, 72).ch, kUpperHalf);
  EXPECT_EQ(grid.At(0, 73).ch, U' ');
  EXPECT_EQ(grid.At(0, 72).ink, StandardColour(0));
  int lineCells = 0;
  for (int row = 0; row < 25; ++row) {
    const TermCell& cell = grid.At(row, 40);
    if (cell.ink == StandardColour(14) || cell.paper == StandardColour(14)) ++lineCells;
  }
  EXPECT_EQ(lineCells, 1) << "a thin line stays visible, once";
}

// A joined terminal's notice: on the row below the text screen where the
// terminal has one, over the screen's last row where it has not.
TEST(ScreenCells, PutsANoticeOnTheBottomRowAlone) {
  VideoFrame text;
  text.palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (Cell& cell : text.cells) cell = Cell{'x', 0x1E};
  CellGrid grid;
  CellsOf(text, 80, 26, grid);
  const CellGrid before = grid;
  PutNotice("niet jouw beurt: Zo\u00eb is aan de beurt", grid);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(grid.At(row, column), before.At(row, column)) << row << "," << column;
    }
  }
  std::u32string bottom;
  for (int column = 0; column < 80; ++column) bottom += grid.At(25, column).ch;
  const std::u32string said = U"niet jouw beurt: Zo\u00eb is aan de beurt";
  const std::size_t left = (80 - said.size()) / 2;
  EXPECT_EQ(bottom.substr(left, said.size()), said);
  EXPECT_EQ(bottom.substr(0, left), std::u32string(left, U' '));
  EXPECT_EQ(grid.At(25, static_cast<int>(left)).inkIndex, 15);
  EXPECT_EQ(grid.At(25, static_cast<int>(left)).paperIndex, 0);
  // A long one is cut at the terminal's width.
  CellsOf(text, 80, 25, grid);
  PutNotice(std::string(100, 'a'), grid);
  EXPECT_EQ(grid.At(24, 0).ch, U'a');
  EXPECT_EQ(grid.At(24, 79).ch, U'a');
  EXPECT_EQ(grid.At(23, 0).ch, U'x');
}

}  // namespace
}  // namespace kegel

/*
 * Checks pixel by pixel how a frame of video memory becomes an RGB image, and how the png command
 * writes that image to a file. The renderer tests build a VideoFrame by hand with TextFrame, or
 * drive a Video and copy it with Snapshot, then pass it through Render and compare pixels with
 * expected 0xFFRRGGBB values. The command tests run a script headless and read the file back with
 * ReadPng. Expected sizes follow the adapter and mode, so the size is asserted before pixels near
 * the far edges are read.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <optional>

#include "hostkit/display/renderer.h"
#include "hostkit/time/display_times.h"
#include "pc/screen/glyphs.h"
#include "pc/screen/video.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kBlue = 0xFF0000AA;
constexpr std::uint32_t kRed = 0xFFAA0000;
constexpr std::uint32_t kBrown = 0xFFAA5500;
constexpr std::uint32_t kYellow = 0xFFFFFF55;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint8_t kFullBlock = 219;
constexpr std::uint8_t kUpperHalf = 223;

// Starts in the visible phase of blinking, so a test that doesn't care about blinking can leave
// the argument out. RenderFrame is given an empty image, so the size a test sees is the one the
// renderer chose.
RgbImage Render(const VideoFrame& frame, bool blinkVisible = true) {
  RgbImage image;
  RenderFrame(frame, blinkVisible, image);
  return image;
}

VideoFrame Snapshot(const Video& video) {
  VideoFrame frame;
  video.Snapshot(frame);
  return frame;
}

// A text screen of blank black cells with one cell set.
VideoFrame TextFrame(Adapter adapter, int row, int column, Cell cell) {
  VideoFrame frame;
  frame.adapter = adapter;
  frame.palette = kStandardPalette;
  frame.cells.fill(Cell{' ', 0x07});
  // Rows and columns count from 1 and the cells lie row after row: row 3, column 5 is index 2 * 80
  // + 4 = 164. Row 0 or column 0 would miss its cell or fall before the array.
  frame.cells[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)] = cell;
  return frame;
}

// A palette value has six bits: bits 0 to 2 add two thirds (0xAA) to blue, green and red, bits 3
// to 5 add one third (0x55) to the same channels. Value 20 is binary 010100, red at two thirds and
// green at one third, which gives brown, 0xAA5500. Value 62 is 111110, with red and green full and
// blue at one third only, which gives yellow, 0xFFFF55.
TEST(Renderer, PaletteValuesMixTwoThirdsAndOneThirdPerChannel) {
  struct Case {
    std::uint8_t value;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {0, kBlack},     {1, kBlue},   {2, 0xFF00AA00},  {4, kRed},
      {7, 0xFFAAAAAA}, {20, kBrown}, {56, 0xFF555555}, {36, 0xFFFF0000},
      {62, kYellow},   {63, kWhite}, {9, 0xFF0000FF},  {18, 0xFF00FF00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaletteColour(c.value), c.colour) << "value " << int{c.value};
  }
}

// Two blocks are enough to catch a wrong cell size or row stride: one inside the screen and one in
// the last cell, where any drift over the 80 columns and 25 rows has added up.
TEST(Renderer, FullBlockCoversExactlyItsCell) {
  struct Case {
    Adapter adapter;
    int width, height, cellWidth, cellHeight;
    std::uint32_t ink;
  };
  const Case cases[] = {
      {Adapter::kVga, 720, 400, 9, 16, kWhite},
      {Adapter::kHercules, 720, 350, 9, 14, kPhosphorBright},
      {Adapter::kCga, 640, 200, 8, 8, kWhite},
  };
  for (const Case& c : cases) {
    VideoFrame frame = TextFrame(c.adapter, 3, 5, {kFullBlock, 0x0F});
    frame.cells.back() = {kFullBlock, 0x0F};  // row 25, column 80: the image's corner
    const RgbImage image = Render(frame);
    // The size checks are assertions that end the test, because the loop below reads every pixel
    // of the expected size and would run past a smaller image.
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.width * c.height));
    // Differences are counted and reported once for each adapter. A VGA image has 720 * 400 =
    // 288000 pixels, and an expectation on each would bury the log.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Integer division turns a pixel back into its cell, counted from 1: on VGA, pixel (36,
        // 32) gives row 32 / 16 + 1 = 3 and column 36 / 9 + 1 = 5, the top left dot of the first
        // block.
        const int row = y / c.cellHeight + 1;
        const int column = x / c.cellWidth + 1;
        const bool inside = (row == 3 && column == 5) || (row == 25 && column == 80);
        // Paper is compared with kBlack on every adapter, so the Hercules case also needs its dark
        // phosphor to be that same value.
        if (image.At(x, y) != (inside ? c.ink : kBlack)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "adapter " << static_cast<int>(c.adapter);
  }
}

// On the nine-dot screens the line-drawing characters 192-223 carry their
// eighth column into the ninth so that lines and blocks meet the next cell;
// every other character leaves the ninth column empty.
TEST(Renderer, NineDotLineCharactersReachIntoTheNextCell) {
  for (const GlyphSet* font : {&Glyphs9x16(), &Glyphs9x14()}) {
    // The counter is an int because an eight-bit one would wrap from 255 to 0 and never reach 256.
    for (int code = 0; code < 256; ++code) {
      for (int y = 0; y < font->height; ++y) {
        const unsigned bits = font->Row(static_cast<std::uint8_t>(code), y);
        // Bit 0 of a row is its leftmost dot, so bit 7 is the eighth column and bit 8 the ninth.
        const unsigned ninth = (bits >> 8) & 1u;
        // Code 219 must repeat its bit 7 in bit 8, while code 179, although a vertical line, lies
        // below 192 and must leave bit 8 clear.
        const unsigned expected = code >= 192 && code <= 223 ? (bits >> 7) & 1u : 0u;
        ASSERT_EQ(ninth, expected) << "code " << code << " row " << y;
      }
    }
  }
}

// Bit 7 of the attribute means blinking, bits 4 to 6 are the background and the low four bits the
// foreground. 0x9E is thus blinking yellow (14) on blue (1), and 0xC1 blinking blue on red. In the
// hidden phase the ink takes the paper's colour, while 0x1E, without bit 7, keeps its ink in
// either phase.
TEST(Renderer, BlinkingCharactersShowOnlyInTheVisiblePhase) {
  struct Case {
    Adapter adapter;
    std::uint8_t attr;
    bool visible;
    std::uint32_t inkPixel, paperPixel;
  };
  const Case cases[] = {
      {Adapter::kVga, 0x9E, true, kYellow, kBlue},  {Adapter::kVga, 0x9E, false, kBlue, kBlue},
      {Adapter::kVga, 0x1E, false, kYellow, kBlue}, {Adapter::kCga, 0xC1, true, kBlue, kRed},
      {Adapter::kCga, 0xC1, false, kRed, kRed},
  };
  for (const Case& c : cases) {
    const RgbImage image = Render(TextFrame(c.adapter, 1, 1, {kUpperHalf, c.attr}), c.visible);
    // The last dot row of the first cell: cells are 8 rows high on CGA and 16 on VGA. The upper
    // half block has ink in row 0 and paper in this one, so two pixels show both colours.
    const int bottom = c.adapter == Adapter::kCga ? 7 : 15;
    EXPECT_EQ(image.At(0, 0), c.inkPixel) << std::hex << int{c.attr} << " " << c.visible;
    EXPECT_EQ(image.At(0, bottom), c.paperPixel) << std::hex << int{c.attr} << " " << c.visible;
  }
}

// Attributes are not colours on this adapter. Background 7 with the low three foreground bits 0 is
// reverse, and both parts 0 is invisible, with or without bit 3. Low bits of 1 underline on
// backgrounds 0 and 1 but not on 7, so 0x71 is plain normal text. Bit 3 brightens normal and
// underlined text, and bit 7 blinks, which hides the underline together with the character.
TEST(Renderer, MonochromeAttributes) {
  constexpr std::uint32_t kDark = kPhosphorDark;
  constexpr std::uint32_t kNormal = kPhosphorNormal;
  constexpr std::uint32_t kBright = kPhosphorBright;
  struct Case {
    const char* name;
    std::uint8_t attr;
    bool visible;
    // The upper half block: its ink fills rows 0-6, its paper rows 7-13, and
    // an underline shows on row 13.
    std::uint32_t ink, paper, underline;
  };
  const Case cases[] = {
      {"normal", 0x07, true, kNormal, kDark, kDark},
      {"bright", 0x0F, true, kBright, kDark, kDark},
      {"underlined", 0x01, true, kNormal, kDark, kNormal},
      {"bright underlined", 0x09, true, kBright, kDark, kBright},
      {"reverse", 0x70, true, kDark, kNormal, kNormal},
      {"reverse with bit 3", 0x78, true, kDark, kNormal, kNormal},
      {"invisible", 0x00, true, kDark, kDark, kDark},
      {"invisible with bit 3", 0x08, true, kDark, kDark, kDark},
      {"background 1 is dark", 0x17, true, kNormal, kDark, kDark},
      {"underlined on background 1", 0x11, true, kNormal, kDark, kNormal},
      {"foreground 7 on background 7 is normal", 0x77, true, kNormal, kDark, kDark},
      {"foreground 1 on background 7 is normal", 0x71, true, kNormal, kDark, kDark},
      {"blinking normal, visible", 0x87, true, kNormal, kDark, kDark},
      {"blinking normal, hidden", 0x87, false, kDark, kDark, kDark},
      {"blinking underlined, hidden", 0x81, false, kDark, kDark, kDark},
      {"blinking reverse, hidden", 0xF0, false, kNormal, kNormal, kNormal},
  };
  for (const Case& c : cases) {
    const RgbImage image =
        Render(TextFrame(Adapter::kHercules, 2, 3, {kUpperHalf, c.attr}), c.visible);
    // Row 2, column 3 starts at x = 2 * 9 = 18 and y = 14. The three pixels read are therefore
    // (22, 17) in the ink, (22, 23) in the paper and (22, 27) on the underline row.
    const int left = 2 * 9;
    const int top = 14;
    EXPECT_EQ(image.At(left + 4, top + 3), c.ink) << c.name;
    EXPECT_EQ(image.At(left + 4, top + 9), c.paper) << c.name;
    EXPECT_EQ(image.At(left + 4, top + 13), c.underline) << c.name;
  }
}

TEST(Renderer, TextCursorTakesTheBottomTwoRowsInTheVisiblePhase) {
  struct Case {
    Adapter adapter;
    bool shown, visible;
    int cellWidth, cellHeight;
    std::uint32_t ink, paper;
    bool cursorSeen;
  };
  const Case cases[] = {
      {Adapter::kVga, true, true, 9, 16, kYellow, kBlue, true},
      {Adapter::kVga, true, false, 9, 16, kYellow, kBlue, false},
      {Adapter::kVga, false, true, 9, 16, kYellow, kBlue, false},
      {Adapter::kHercules, true, true, 9, 14, kPhosphorBright, kPhosphorDark, true},
  };
  for (const Case& c : cases) {
    Video video(c.adapter);
    // The colours are set before Clear so that the cleared cells carry them: the paper around the
    // cursor is expected in background 1, and the cursor itself in foreground 14.
    video.SetColours(14, 1, std::nullopt);
    video.Clear();
    video.MoveCursor(5, 10);
    video.ShowCursor(c.shown);
    const RgbImage image = Render(Snapshot(video), c.visible);
    // The cursor stands at row 5, column 10, so its cell starts at x = 9 * 9 = 81. On VGA the
    // cell's last row is 5 * 16 - 1 = 79 and the cursor fills rows 78 and 79; on Hercules that
    // last row is 69.
    const int left = 9 * c.cellWidth;
    const int bottom = 5 * c.cellHeight - 1;
    for (int x = left; x < left + c.cellWidth; ++x) {
      EXPECT_EQ(image.At(x, bottom), c.cursorSeen ? c.ink : c.paper) << x;
      EXPECT_EQ(image.At(x, bottom - 1), c.cursorSeen ? c.ink : c.paper) << x;
      EXPECT_EQ(image.At(x, bottom - 2), c.paper) << x;
    }
    // The pixels just left and right of the cell, x = 80 and x = 90, must stay paper, so the
    // cursor is exactly one cell wide.
    EXPECT_EQ(image.At(left - 1, bottom), c.paper);
    EXPECT_EQ(image.At(left + c.cellWidth, bottom), c.paper);
  }
}

// In mode 12 a pixel's colour number goes through the palette: with entry 5 set to 62, colour 5
// shows yellow. In mode 2 the ink is fixed, so setting entry 1 to 4 must not turn it red. A
// palette value of -1 is expected to leave the standard colours in force.
TEST(Renderer, PixelModes) {
  struct Case {
    const char* name;
    Adapter adapter;
    int mode;
    int width, height;
    int colour;
    int paletteEntry, paletteValue;  // set before drawing
    std::uint32_t ink;
  };
  const Case cases[] = {
      {"640 x 480 standard palette", Adapter::kVga, 12, 640, 480, 6, 0, -1, kBrown},
      {"640 x 480 changed palette", Adapter::kVga, 12, 640, 480, 5, 5, 62, kYellow},
      {"640 x 480 colour 0 changed", Adapter::kVga, 12, 640, 480, 0, 0, 4, kRed},
      {"two colours on vga ignore the palette", Adapter::kVga, 2, 640, 200, 1, 1, 4, kWhite},
      {"two colours on cga", Adapter::kCga, 2, 640, 200, 1, 1, 4, kWhite},
      {"two colours on hercules", Adapter::kHercules, 2, 720, 348, 1, 1, 4, kPhosphorNormal},
  };
  for (const Case& c : cases) {
    Video video(c.adapter);
    video.SelectMode(c.mode);
    video.SetPalette(c.paletteEntry, c.paletteValue);
    video.EditPixels([&](PixelScreen& screen) {
      // One pixel is the last of the image and one lies in the first row, so a wrong width, height
      // or stride moves at least one of them. Their left neighbours are read below to show that
      // nothing spreads sideways.
      screen.At(c.width - 1, c.height - 1) = static_cast<std::uint8_t>(c.colour);
      screen.At(3, 0) = static_cast<std::uint8_t>(c.colour);
    });
    const RgbImage image = Render(Snapshot(video));
    ASSERT_EQ(image.width, c.width) << c.name;
    ASSERT_EQ(image.height, c.height) << c.name;
    EXPECT_EQ(image.At(c.width - 1, c.height - 1), c.ink) << c.name;
    EXPECT_EQ(image.At(3, 0), c.ink) << c.name;
    // When colour 0 itself is drawn, the untouched pixels have the same number and must change
    // with it: entry 0 set to 4 turns the whole screen red.
    const std::uint32_t background = c.colour == 0 ? c.ink : kBlack;
    EXPECT_EQ(image.At(2, 0), background) << c.name;
    EXPECT_EQ(image.At(c.width - 2, c.height - 1), background) << c.name;
  }
}

// On VGA the border number is looked up in the palette: border 4 is red at first and yellow once
// entry 4 holds 62. CGA keeps its standard red whatever the palette says, and Hercules shows the
// dark phosphor for any number.
TEST(Renderer, BorderColour) {
  struct Case {
    const char* name;
    Adapter adapter;
    int border;
    int paletteEntry, paletteValue;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {"vga border number through the palette", Adapter::kVga, 4, 0, -1, kRed},
      {"vga border follows its palette entry", Adapter::kVga, 4, 4, 62, kYellow},
      {"vga palette entry 0 sets the overscan", Adapter::kVga, 0, 0, 9, 0xFF0000FF},
      {"cga standard colours, no palette", Adapter::kCga, 4, 4, 62, kRed},
      {"hercules has a dark border", Adapter::kHercules, 4, 0, -1, kPhosphorDark},
  };
  for (const Case& c : cases) {
    Video video(c.adapter);
    video.SetColours(std::nullopt, std::nullopt, c.border);
    video.SetPalette(c.paletteEntry, c.paletteValue);
    EXPECT_EQ(BorderColour(Snapshot(video)), c.colour) << c.name;
  }
}

// BlinkVisible takes seconds, so frames are divided by 70. The times lie half a frame to either
// side of each change, at 32 and 64 frames, so rounding in the division can't tip a case over:
// 31.5 / 70 = 0.45 s is still visible, 32.5 is hidden, and 64.5 is visible again.
TEST(Renderer, BlinkPhasesLastThirtyTwoFramesOfSeventyHertz) {
  struct Case {
    double frames;
    bool visible;
  };
  const Case cases[] = {{0, true}, {31.5, true}, {32.5, false}, {63.5, false}, {64.5, true}};
  for (const Case& c : cases) EXPECT_EQ(BlinkVisible(c.frames / 70), c.visible) << c.frames;
}

// A PNG as stored and as decoded: the depth and colour type come from the file's own header, the
// pixels from libpng as rows of three bytes without padding.
struct PngFile {
  int bitDepth = 0;
  int colourType = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    // Packs the three bytes behind an opaque alpha, the form the colour constants have: bytes AA
    // 55 00 become 0xFFAA5500.
    return 0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
};

std::optional<PngFile> ReadPng(const std::filesystem::path& path) {
  PngFile file;
  std::ifstream stream(path, std::ios::binary);
  // libpng's simplified reader converts to whatever format is asked for, so the depth and type
  // really written must be taken from the raw bytes. The signature takes 8 bytes, the first
  // chunk's length and name 8, width and height 4 each, which puts the depth at offset 24 and the
  // colour type at 25.
  char header[26];
  if (!stream.read(header, sizeof header)) return std::nullopt;
  file.bitDepth = static_cast<unsigned char>(header[24]);
  file.colourType = static_cast<unsigned char>(header[25]);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // The format is chosen before the buffer is sized, because PNG_IMAGE_SIZE counts the channels of
  // this format.
  image.format = PNG_FORMAT_RGB;
  file.width = static_cast<int>(image.width);
  file.height = static_cast<int>(image.height);
  file.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows packed without gaps, which At relies on.
  if (png_image_finish_read(&image, nullptr, file.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return file;
}

// The scripts print one full block in the top left cell. With cells 8 or 9 dots wide, x = 0 lies
// in the block and x = 10 in the empty cell after it. Colours 30 is foreground 14 plus 16 for
// blinking, and the picture must still show the character. In mode 12, palette entry 15 set to 20
// makes the default ink brown.
TEST(PngCommand, WritesTheScreenAsThePlayerSeesIt) {
  struct Case {
    const char* name;
    Adapter adapter;
    const char* script;
    int width, height;
    std::uint32_t first, second;  // the pixels at (0, 0) and (10, 0)
  };
  const Case cases[] = {
      {"vga text", Adapter::kVga, "colours 14 1\ncls\nprint █\n", 720, 400, kYellow, kBlue},
      {"vga blinking text in its visible phase", Adapter::kVga, "colours 30 1\ncls\nprint █\n", 720,
       400, kYellow, kBlue},
      {"hercules text", Adapter::kHercules, "colours 15 0\ncls\nprint █\n", 720, 350,
       kPhosphorBright, kPhosphorDark},
      {"640 x 480 through the palette", Adapter::kVga, "screenmode 12\nsetpalette 15 20\nprint █\n",
       640, 480, kBrown, kBlack},
      {"two colours on cga", Adapter::kCga, "screenmode 2\nprint █\n", 640, 200, kWhite, kBlack},
      {"two colours on hercules", Adapter::kHercules, "screenmode 2\nprint █\n", 720, 348,
       kPhosphorNormal, kBlack},
  };
  for (const Case& c : cases) {
    const std::filesystem::path directory = testing::MakeTemporaryDirectory();
    const std::filesystem::path path = directory / "screen.png";
    HeadlessOptions options;
    options.bare = true;
    options.adapter = c.adapter;
    const auto result =
        testing::RunScript(std::string(c.script) + "png " + path.string() + "\n", options);
    ASSERT_FALSE(result.lines.empty()) << c.name;
    EXPECT_EQ(result.lines.back(), "ok") << c.name;
    const auto file = ReadPng(path);
    // The decoded pixels are in memory by now, so the folder goes before the checks that may end
    // the test.
    std::filesystem::remove_all(directory);
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(file->bitDepth, 8) << c.name;
    EXPECT_EQ(file->colourType, PNG_COLOR_TYPE_RGB) << c.name;
    EXPECT_EQ(file->width, c.width) << c.name;
    EXPECT_EQ(file->height, c.height) << c.name;
    EXPECT_EQ(file->At(0, 0), c.first) << c.name;
    EXPECT_EQ(file->At(10, 0), c.second) << c.name;
  }
}

// Two commands must give exactly two answers, so a failed write neither ends the run nor swallows
// the next line. The command doesn't create a missing folder.
TEST(PngCommand, ReportsWhatItCannotWrite) {
  const std::filesystem::path directory = testing::MakeTemporaryDirectory();
  const std::filesystem::path missing = directory / "no such directory" / "screen.png";
  HeadlessOptions options;
  options.bare = true;
  const auto result = testing::RunScript("png " + missing.string() + "\npng\n", options);
  std::filesystem::remove_all(directory);
  ASSERT_EQ(result.lines.size(), 2u);
  // A search that may match only at position 0 tests for a prefix, which leaves the wording after
  // the path open.
  EXPECT_EQ(result.lines[0].rfind("error cannot write " + missing.string(), 0), 0u)
      << result.lines[0];
  EXPECT_EQ(result.lines[1], "error usage: png FILE");
}

}  // namespace
}  // namespace kegel

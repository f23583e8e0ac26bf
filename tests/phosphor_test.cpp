// The monochrome screen in each phosphor colour, as both hosts show it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "hostkit/display/display_names.h"
#include "hostkit/display/renderer.h"
#include "hostkit/image/png_writer.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

// The colours of a headless `png` of the hercules screen after `keys`.
std::set<std::uint32_t> ShownColours(Phosphor phosphor, const std::string& keys) {
  const auto directory = testing::MakeTemporaryDirectory();
  const auto png = directory / "shot.png";
  HeadlessOptions options;
  options.adapter = Adapter::kHercules;
  options.phosphor = phosphor;
  const auto result = testing::RunScript(keys + "png " + png.string() + "\n", options);
  // The image is read into memory before the directory goes. A failed read is reported with
  // EXPECT, as ASSERT cannot stand in a function that returns a value; the empty set returned then
  // fails the caller's comparison too.
  const auto image = ReadPng(png);
  std::filesystem::remove_all(directory);
  EXPECT_TRUE(image) << (image ? "" : image.Why()) << result.errors;
  if (!image) return {};
  return {image->pixels.begin(), image->pixels.end()};
}

TEST(Phosphor, TheMonochromeScreensShowTheChosenPhosphorsShades) {
  for (const Phosphor phosphor :
       {Phosphor::kGreen, Phosphor::kAmber, Phosphor::kWhite, Phosphor::kPaperWhite}) {
    SCOPED_TRACE(std::string(NameOf(phosphor)));
    const PhosphorShades shades = ShadesOf(phosphor);
    // The two-colour opening, then the text screen of the setup (its
    // question is bright and underlined).
    EXPECT_EQ(ShownColours(phosphor, "run 12\n"),
              (std::set<std::uint32_t>{shades.dark, shades.normal}));
    // Sets are compared whole, so a stray normal shade on the text screen fails just as a missing
    // bright one does.
    const auto text = ShownColours(phosphor, "key x y\nrun\n");
    EXPECT_EQ(text, (std::set<std::uint32_t>{shades.dark, shades.bright}));
  }
  // Green is the standard phosphor, and every phosphor looks different.
  EXPECT_EQ(ShadesOf(Phosphor::kGreen).normal, kPhosphorNormal);
  std::set<std::uint32_t> normals;
  // Walks NextPhosphor round once from green. The shade goes in before the step, so green is
  // counted too; a shorter round or two equal shades would leave fewer than four.
  for (Phosphor phosphor = Phosphor::kGreen;;) {
    normals.insert(ShadesOf(phosphor).normal);
    phosphor = NextPhosphor(phosphor);
    if (phosphor == Phosphor::kGreen) break;
  }
  EXPECT_EQ(normals.size(), 4u);
}

TEST(Phosphor, AChangeShowsAtOnceAndOnlyOnTheMonochromeScreen) {
  testing::TestMachine machine(Adapter::kHercules);
  Video& video = machine.machine.Screen();
  video.Print("x");
  // Taken after the print, so that the growth below can come only from the change of phosphor.
  const std::uint64_t before = video.Generation();
  video.SetPhosphor(Phosphor::kAmber);
  EXPECT_GT(video.Generation(), before);
  VideoFrame frame;
  video.Snapshot(frame);
  EXPECT_EQ(frame.phosphor, Phosphor::kAmber);
  // A colour adapter's text and border keep their colours.
  VideoFrame colour = frame;
  // The frame was taken on the monochrome adapter, so the copy needs a colour adapter and a
  // palette before it can stand for a colour screen.
  colour.adapter = Adapter::kVga;
  colour.palette = kStandardPalette;
  RgbImage amber;
  RgbImage green;
  RenderFrame(colour, true, amber);
  colour.phosphor = Phosphor::kGreen;
  RenderFrame(colour, true, green);
  EXPECT_EQ(amber.pixels, green.pixels);
}

// The pHYs chunk of a PNG file: pixels per unit across and down.
std::optional<PixelAspect> RecordedAspect(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string data = bytes.str();
  const std::size_t at = data.find("pHYs");
  // From its name on, the chunk has 4 bytes of name, 4 for across, 4 for down and 1 for the unit,
  // 13 in all; data that ends before that gives nothing.
  if (at == std::string::npos || at + 13 > data.size()) return std::nullopt;
  // PNG stores its numbers with the highest byte first, so the bytes 0, 0, 0, 27 give 27.
  auto word = [&](std::size_t from) {
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(data[from + i]);
    return value;
  };
  return PixelAspect{word(at + 4), word(at + 8)};
}

TEST(Phosphor, ScreenshotsSayTheShapeOfTheirPixelsAtFourToThree) {
  struct Case {
    int width;
    int height;
    PixelAspect aspect;
  };
  // At 4:3 a pixel of 720 by 400 is 4 * 400 / (3 * 720) = 20/27 as wide as it is high, so 27
  // across take the room of 20 down. For 640 by 480 both products are 1920 and the pixels are
  // square.
  const Case cases[] = {
      {720, 400, {27, 20}}, {720, 350, {54, 35}}, {720, 348, {45, 29}},
      {640, 200, {12, 5}},  {640, 480, {1, 1}},
  };
  const auto directory = testing::MakeTemporaryDirectory();
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenPixelAspect(c.width, c.height), c.aspect) << c.width << "x" << c.height;
    RgbImage image{c.width, c.height,
                   std::vector<std::uint32_t>(static_cast<std::size_t>(c.width * c.height))};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      // Varied colours let a misplaced pixel or row show in the comparison; the OR sets the top
      // byte of each pixel to 255.
      image.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    const auto path = directory / "aspect.png";
    const auto written = WritePng(path, image, c.aspect);
    ASSERT_TRUE(written) << written.Why();
    EXPECT_EQ(RecordedAspect(path), c.aspect);
    const auto read = ReadPng(path);
    ASSERT_TRUE(read) << read.Why();
    EXPECT_EQ(read->pixels, image.pixels);
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace kegel

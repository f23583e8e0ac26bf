/*
 * Runs the drawing calls of Machine on three adapters and reads single pixels back to see their
 * effect. A test selects a graphics mode first, since the text screen refuses drawing, and then
 * draws with numbers that the machine rounds and checks. The last point and the pen colour carry
 * over from call to call, so the order of calls within a test matters. Refused arguments give
 * failure 5. The last test sends the same operations as text commands and compares the answers
 * line by line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pc/failure.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

using testing::RunScript;
using testing::TestMachine;

using testing::FailureOf;

// ReadPixels hands the screen to the lambda, which returns the pixel by value, so nothing refers
// to the screen afterwards.
std::uint8_t PixelAt(const Machine& machine, int x, int y) {
  return machine.Screen().ReadPixels([&](const PixelScreen& screen) { return screen.At(x, y); });
}

struct Screen {
  Adapter adapter;
  int mode;
  Point centre;
  int width, height;
};
const Screen kScreens[] = {{Adapter::kVga, 12, {320, 240}, 640, 480},
                           {Adapter::kHercules, 2, {360, 174}, 720, 348},
                           {Adapter::kCga, 2, {320, 100}, 640, 200}};

// A mode change resets both the last point and the pen, while ClearScreen resets only the last
// point. R0 paints one pixel in the pen colour without moving: after C0 and a clear it leaves the
// centre 0, and after the mode change it shows 15, or 1 on two colours.
TEST(PixelServices, ModeAndClearPutTheLastPointAtTheCentreAndThePenAtTheTopColour) {
  for (const Screen& s : kScreens) {
    TestMachine test(s.adapter);
    Machine& m = test.machine;
    m.SelectScreenMode(s.mode);
    EXPECT_EQ(m.LastPoint(), s.centre);
    m.Draw("C0R5");
    m.Dot(-4, 7, 3);
    m.ClearScreen();
    EXPECT_EQ(m.LastPoint(), s.centre);
    m.Draw("R0");
    EXPECT_EQ(PixelAt(m, s.centre.x, s.centre.y), 0) << "the pen colour lasts until a mode change";
    m.SelectScreenMode(s.mode);
    m.Draw("R0");
    EXPECT_EQ(PixelAt(m, s.centre.x, s.centre.y), s.mode == 12 ? 15 : 1);
  }
}

TEST(PixelServices, TwoColourScreenShowsColourSevenAndNotFourteen) {
  for (const Adapter adapter : {Adapter::kHercules, Adapter::kCga}) {
    TestMachine test(adapter);
    Machine& m = test.machine;
    m.SelectScreenMode(2);
    m.Dot(10, 10, 7);
    m.Dot(11, 10, 14);
    EXPECT_EQ(PixelAt(m, 10, 10), 1);
    EXPECT_EQ(PixelAt(m, 11, 10), 0);
  }
}

// 10.5 goes to 10 but 11.5 to 12, and the colour is rounded likewise, 4.5 to 4.
TEST(PixelServices, ArgumentsAreRoundedHalvesToEven) {
  TestMachine test;
  Machine& m = test.machine;
  m.SelectScreenMode(12);
  m.Dot(10.5, 11.5, 4.5);
  EXPECT_EQ(m.LastPoint(), (Point{10, 12}));
  EXPECT_EQ(PixelAt(m, 10, 12), 4);
  m.Line(20.4, 30.6, 22.5, 30.5, 2);
  EXPECT_EQ(m.LastPoint(), (Point{22, 30}));
  EXPECT_EQ(PixelAt(m, 20, 31), 2);
  EXPECT_EQ(PixelAt(m, 22, 30), 2);
}

// Without an aspect the screen's own is used: 0.75 turns 100 into 100 x 75, and 5 / 12 turns 24
// into 24 x 10. An aspect of 2 halves the horizontal radius instead, so 50 gives 25 x 50.
TEST(PixelServices, EllipseTakesTheScreensAspectUnlessGiven) {
  struct Case {
    Adapter adapter;
    int mode;
    double radius;
    std::optional<double> aspect;
    int radiusX, radiusY;
  };
  const Case cases[] = {
      {Adapter::kVga, 12, 230, std::nullopt, 230, 230},
      {Adapter::kVga, 12, 100, 0.4, 100, 40},
      {Adapter::kHercules, 2, 100, std::nullopt, 100, 75},
      {Adapter::kCga, 2, 24, std::nullopt, 24, 10},
      {Adapter::kHercules, 2, 50, 2.0, 25, 50},
  };
  for (const Case& c : cases) {
    TestMachine test(c.adapter);
    Machine& m = test.machine;
    m.SelectScreenMode(c.mode);
    const Point centre = m.LastPoint();
    m.Ellipse(centre.x, centre.y, c.radius, 7, c.aspect);
    EXPECT_EQ(m.LastPoint(), centre);
    const std::uint8_t ink = c.mode == 12 ? 7 : 1;
    EXPECT_EQ(PixelAt(m, centre.x + c.radiusX, centre.y), ink) << c.radius;
    // The next pixel outward must be blank, which pins the radius to the exact pixel.
    EXPECT_EQ(PixelAt(m, centre.x + c.radiusX + 1, centre.y), 0) << c.radius;
    EXPECT_EQ(PixelAt(m, centre.x, centre.y - c.radiusY), ink) << c.radius;
    EXPECT_EQ(PixelAt(m, centre.x, centre.y - c.radiusY - 1), 0) << c.radius;
  }
}

TEST(PixelServices, FillStartsFromTheLastPointMovedByTheOffset) {
  TestMachine test;
  Machine& m = test.machine;
  m.SelectScreenMode(12);
  m.Dot(100, 100, 0);
  // Draws a square from (100,100) to (120,80) that ends where it began. BR2 and BE2 then move
  // without painting, to (102,100) and on to (104,98), which is inside.
  m.Draw("C2R20U20L20D20BR2BE2");
  EXPECT_EQ(m.LastPoint(), (Point{104, 98}));
  m.Fill(0, 0, 2);
  EXPECT_EQ(PixelAt(m, 110, 90), 2);
  EXPECT_EQ(PixelAt(m, 99, 90), 0);
  // The offset leads from (104,98) to (94,103), outside the square. Border 2 differs from paint 6
  // here, so the surroundings turn 6 and the inside stays 2.
  m.Fill(-10, 5, 6, 2);
  EXPECT_EQ(m.LastPoint(), (Point{94, 103}));
  EXPECT_EQ(PixelAt(m, 0, 0), 6);
  EXPECT_EQ(PixelAt(m, 110, 90), 2);
}

// The rectangle from x 41 to 679 is 639 pixels wide and ends beyond a 640-pixel screen, so only
// the 720-pixel one can capture it. ImageCapacity must still answer on every adapter, because it
// is called outside FailureOf.
TEST(PixelServices, NameRectangleFitsOnlyTheWideTwoColourScreen) {
  struct Case {
    Adapter adapter;
    int mode;
    int failure;
  };
  const Case cases[] = {{Adapter::kVga, 12, 5}, {Adapter::kCga, 2, 5}, {Adapter::kHercules, 2, 0}};
  for (const Case& c : cases) {
    TestMachine test(c.adapter);
    Machine& m = test.machine;
    m.SelectScreenMode(c.mode);
    m.Dot(41, 29, 7);
    PixelImage image(m.ImageCapacity(41, 29, 679, 101));
    EXPECT_EQ(FailureOf([&] { m.Capture(41, 29, 679, 101, image); }), c.failure);
    if (c.failure != 0) continue;
    EXPECT_EQ(image.width, 639);
    EXPECT_EQ(image.height, 73);
    EXPECT_EQ(image.capacity, 4u + 73 * 80);
    EXPECT_EQ(m.LastPoint(), (Point{679, 101}));
    m.Paste(41, 140, image, PasteAction::kXor);
    EXPECT_EQ(PixelAt(m, 41, 140), 1);
  }
  TestMachine test;
  test.machine.SelectScreenMode(12);
  EXPECT_EQ(test.machine.ImageCapacity(1, 29, 639, 101), 4u + 73 * 4 * 80);
  // The capacity is for 72 rows, one fewer than the capture below asks for.
  PixelImage small(test.machine.ImageCapacity(1, 29, 639, 100));
  EXPECT_EQ(FailureOf([&] { test.machine.Capture(1, 29, 639, 101, small); }), 5);
}

TEST(PixelServices, BadArgumentsFailWithFive) {
  TestMachine test;
  Machine& m = test.machine;
  EXPECT_EQ(FailureOf([&] { m.Dot(1, 1, 1); }), 5) << "dot on the text screen";
  EXPECT_EQ(FailureOf([&] { m.Draw("R"); }), 5) << "macro on the text screen";
  m.SelectScreenMode(12);
  PixelImage image(1000);
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"x beyond the drawing range", [&] { m.Dot(32767.5, 0, 1); }},
      {"y beyond the drawing range", [&] { m.Line(0, 0, 0, -32769, 1); }},
      {"not a number", [&] { m.Dot(std::numeric_limits<double>::quiet_NaN(), 0, 1); }},
      {"negative colour", [&] { m.Dot(0, 0, -1); }},
      {"negative radius", [&] { m.Ellipse(9, 9, -1, 1); }},
      {"negative aspect", [&] { m.Ellipse(9, 9, 5, 1, -0.5); }},
      {"infinite aspect", [&] { m.Ellipse(9, 9, 5, 1, std::numeric_limits<double>::infinity()); }},
      {"fill start beyond the range",
       [&] {
         // This dot is off the screen but allowed, and it moves the last point to x 30000. The
         // fill offset then leads to 60000, which is refused.
         m.Dot(30000, 0, 1);
         m.Fill(30000, 0, 1);
       }},
      {"paste of an empty image", [&] { m.Paste(0, 0, image, PasteAction::kOr); }},
      {"bad macro", [&] { m.Draw("Q"); }},
  };
  for (const auto& [name, call] : cases) EXPECT_EQ(FailureOf(call), 5) << name;
  // The dot at x 30000 was the last call to succeed, so the refused fill, paste and macro after it
  // have not moved the point.
  EXPECT_EQ(m.LastPoint(), (Point{30000, 0}));
}

// Wrong syntax answers "error usage" and a refused drawing call answers "failure 5"; neither ends
// the script. In "paste 631 0 or" the image is 10 wide and would need column 640.
TEST(PixelServices, HeadlessCommands) {
  // Each command with the lines it answers.
  const std::pair<const char*, std::vector<std::string>> commands[] = {
      {"screenmode 12", {"ok"}},
      {"dot 5 6 14", {"ok"}},
      {"lastpoint", {"5 6", "ok"}},
      {"draw C3 R4 D2", {"ok"}},
      {"lastpoint", {"9 8", "ok"}},
      {"ellipse 100 100 20 4", {"ok"}},
      {"ellipse 100 100 20 4 0.5", {"ok"}},
      {"fill 4", {"ok"}},
      {"line 0 0 9 0 1", {"ok"}},
      {"capture 0 0 9 9", {"ok"}},
      {"paste 10 10 xor", {"ok"}},
      {"paste 10 10 and", {"ok"}},
      {"paste 10 10 inverted", {"ok"}},
      {"paste 10 10 sideways", {"error usage: paste X Y xor|or|and|replace|inverted"}},
      {"capture 0 0 640 9", {"failure 5"}},
      {"paste 631 0 or", {"failure 5"}},
      {"lastpoint", {"10 10", "ok"}},
      {"fill 1 2", {"ok"}},
      {"draw X", {"failure 5"}},
      {"dot 1", {"error usage: dot X Y C"}},
      {"screenmode 0", {"ok"}},
      {"dot 1 1 1", {"failure 5"}},
  };
  std::string script;
  std::vector<std::string> expected;
  for (const auto& [command, answer] : commands) {
    script += std::string(command) + "\n";
    expected.insert(expected.end(), answer.begin(), answer.end());
  }
  HeadlessOptions options;
  options.bare = true;
  const auto result = RunScript(script, options);
  EXPECT_EQ(result.lines, expected);
  // Without the bare option the first command, dot, must be answered with an error; rfind from
  // position 0 tests the start of the line.
  const auto notBare = RunScript("dot 1 1 1\nquit\n");
  ASSERT_FALSE(notBare.lines.empty());
  EXPECT_EQ(notBare.lines[0].rfind("error", 0), 0u);
}

}  // namespace
}  // namespace kegel

/*
 * Runs drawing strings on small blank screens and compares the pixels and the final pen position
 * with what is expected. A case sets lastPoint, calls RunDrawMacro, then reads the screen back as
 * rows of text, one character to a pixel. Position and pen colour live in the PixelScreen itself,
 * so consecutive calls on one screen carry on from each other. A malformed string raises a
 * Failure, and the moves before the fault stay drawn.
 */
#include "pc/screen/draw_macro.h"

#include <gtest/gtest.h>

#include "pc/failure.h"
#include "pc/screen/pixel_drawing.h"
#include "tests/support/pixel_pictures.h"

namespace kegel {
namespace {

using testing::BlankScreen;
using testing::Picture;

// R22 goes from (100, 100) to (122, 100), H5 up and left to (117, 95), U35 up to (117, 60). The
// same three lines drawn with DrawLine give the expected picture.
TEST(DrawMacro, MovesDrawFromThePenAndLeaveItWhereTheyEnd) {
  PixelScreen screen = BlankScreen(200, 200);
  screen.lastPoint = {100, 100};
  screen.pen = 2;
  RunDrawMacro("R22H5U35", screen);
  EXPECT_EQ(screen.lastPoint, (Point{117, 60}));
  PixelScreen expected = BlankScreen(200, 200);
  DrawLine(expected, {100, 100}, {122, 100}, 2);
  DrawLine(expected, {122, 100}, {117, 95}, 2);
  DrawLine(expected, {117, 95}, {117, 60}, 2);
  EXPECT_EQ(Picture(screen), Picture(expected));
}

TEST(DrawMacro, Commands) {
  struct Case {
    const char* macro;
    Point end;
    std::vector<std::string> picture;  // 7 x 5, the pen starting at (3, 2) in colour 15
  };
  // A missing length counts as 1, while a length of 0 still draws the pen's own point. B blanks
  // the next move even with a colour command in between, as in BC5R. In C3R1C18D1 the 18 is masked
  // to 2, and D1 redraws the corner (4, 2) over the 3.
  const Case cases[] = {
      {"u", {3, 1}, {".......", "...f...", "...f...", ".......", "......."}},
      {"D2", {3, 4}, {".......", ".......", "...f...", "...f...", "...f..."}},
      {"L 3", {0, 2}, {".......", ".......", "ffff...", ".......", "......."}},
      {"R3", {6, 2}, {".......", ".......", "...ffff", ".......", "......."}},
      {"E2", {5, 0}, {".....f.", "....f..", "...f...", ".......", "......."}},
      {"F", {4, 3}, {".......", ".......", "...f...", "....f..", "......."}},
      {"g2", {1, 4}, {".......", ".......", "...f...", "..f....", ".f....."}},
      {"H2", {1, 0}, {".f.....", "..f....", "...f...", ".......", "......."}},
      {"BR2U", {5, 1}, {".......", ".....f.", ".....f.", ".......", "......."}},
      {"B R2 U", {5, 1}, {".......", ".....f.", ".....f.", ".......", "......."}},
      {"BBL;BU,\tR\n", {3, 1}, {".......", "..ff...", ".......", ".......", "......."}},
      {"C3R1C18D1", {4, 3}, {".......", ".......", "...32..", "....2..", "......."}},
      {"c 4 l0", {3, 2}, {".......", ".......", "...4...", ".......", "......."}},
      {"BC5R", {4, 2}, {".......", ".......", ".......", ".......", "......."}},
      {"R003", {6, 2}, {".......", ".......", "...ffff", ".......", "......."}},
      {"", {3, 2}, {".......", ".......", ".......", ".......", "......."}},
  };
  for (const Case& c : cases) {
    PixelScreen screen = BlankScreen(7, 5);
    screen.lastPoint = {3, 2};
    RunDrawMacro(c.macro, screen);
    EXPECT_EQ(screen.lastPoint, c.end) << c.macro;
    EXPECT_EQ(Picture(screen), c.picture) << c.macro;
  }
}

// With one colour bit C14 becomes 0, so its lines leave no mark, and C7 becomes 1. That colour
// still holds two strings later, when L0 sets the single point at (5, 0).
TEST(DrawMacro, PenColourIsMaskedAndLastsIntoLaterStrings) {
  PixelScreen screen = BlankScreen(6, 3, 1);
  screen.lastPoint = {0, 0};
  RunDrawMacro("C14R2", screen);
  RunDrawMacro("BD1L2", screen);
  RunDrawMacro("C7BD1R5", screen);
  RunDrawMacro("BU2", screen);
  RunDrawMacro("L0", screen);
  EXPECT_EQ(Picture(screen), (std::vector<std::string>{".....1", "......", "111111"}));
  EXPECT_EQ(screen.pen, 1);
}

TEST(DrawMacro, LeavesTheScreenAndComesBackDrawingOnlyWhatIsOnIt) {
  PixelScreen screen = BlankScreen(8, 6);
  screen.lastPoint = {5, 1};
  screen.pen = 7;
  // The pen runs to x = 15, down to row 4, left to x = -15, up to row 1 and back to (0, 1). Only
  // the parts with x from 0 to 7 leave pixels.
  RunDrawMacro("R10D3L30U3R15", screen);
  EXPECT_EQ(screen.lastPoint, (Point{0, 1}));
  RunDrawMacro("BH20BF20G2", screen);
  EXPECT_EQ(screen.lastPoint, (Point{-2, 3}));
  // From (-2, 3) the diagonal passes (0, 1) and (1, 0) before leaving over the top, so (1, 0) is
  // the one new pixel.
  RunDrawMacro("E5", screen);
  EXPECT_EQ(screen.lastPoint, (Point{3, -2}));
  EXPECT_EQ(Picture(screen), (std::vector<std::string>{
                                 ".7......",
                                 "7....777",
                                 "........",
                                 "........",
                                 "77777777",
                                 "........",
                             }));
}

TEST(DrawMacro, MalformedStringsFailWithFiveKeepingWhatWasDrawn) {
  struct Case {
    const char* macro;
    Point end;  // the pen after the moves before the fault, from (2, 2)
  };
  // 32767 is the largest length taken, so R32768 fails before it moves. The second L32767 fails
  // because of where it would end: the first reaches 2 - 32767 = -32765, and another would go to
  // -65532.
  const Case cases[] = {
      {"R1X", {3, 2}}, {"M3,4", {2, 2}},   {"R1 2", {3, 2}},         {"B2R", {2, 2}},
      {"C", {2, 2}},   {"CR", {2, 2}},     {"U1-1", {2, 1}},         {"5", {2, 2}},
      {"D1P", {2, 3}}, {"R32768", {2, 2}}, {"R99999999999", {2, 2}}, {"L32767L32767", {-32765, 2}},
  };
  for (const Case& c : cases) {
    PixelScreen screen = BlankScreen(6, 6);
    screen.lastPoint = {2, 2};
    try {
      RunDrawMacro(c.macro, screen);
      ADD_FAILURE() << c.macro << " did not fail";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Number(), 5) << c.macro;
    }
    EXPECT_EQ(screen.lastPoint, c.end) << c.macro;
    // A move draws its starting point too, so (2, 2) is coloured exactly when some move came
    // before the fault.
    const bool drew = screen.lastPoint != Point{2, 2};
    EXPECT_EQ(screen.At(2, 2), drew ? 15 : 0) << c.macro;
  }
}

}  // namespace
}  // namespace kegel

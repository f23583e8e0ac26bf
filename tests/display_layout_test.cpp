#include "hostkit/display/display_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kegel {
namespace {

TEST(DisplayLayout, ThePictureIsFourByThreeInsideItsBorderInsideTheWindow) {
  struct Case {
    int windowWidth;
    int windowHeight;
    int sourceWidth;
    int sourceHeight;
  };
  const Case cases[] = {
      {1920, 1080, 720, 400}, {1920, 1080, 640, 480}, {1366, 768, 640, 480},
      {1280, 1024, 720, 350}, {800, 1200, 640, 200},  {3840, 2160, 720, 348},
      {1344, 1024, 640, 480}, {2000, 500, 720, 400},  {333, 251, 640, 480},
  };
  for (const Case& c : cases) {
    const DisplayLayout layout =
        LayOutDisplay(c.windowWidth, c.windowHeight, c.sourceWidth, c.sourceHeight);
    SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) + " " +
                 std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight));
    const Rect& picture = layout.picture;
    const Rect& border = layout.border;
    EXPECT_LE(std::abs(picture.width * 3 - picture.height * 4), 3);
    EXPECT_GE(border.x, 0);
    EXPECT_GE(border.y, 0);
    EXPECT_LE(border.x + border.width, c.windowWidth);
    EXPECT_LE(border.y + border.height, c.windowHeight);
    // The border is as wide on all four sides, and the whole is centred.
    EXPECT_EQ(picture.x - border.x, picture.y - border.y);
    EXPECT_EQ(border.x + border.width - picture.x - picture.width, picture.x - border.x);
    EXPECT_LE(std::abs(border.x - (c.windowWidth - border.x - border.width)), 1);
    EXPECT_LE(std::abs(border.y - (c.windowHeight - border.y - border.height)), 1);
  }
}

TEST(DisplayLayout, TheSquarePixelScreenTakesAWholeFactorWhenItNearlyFills) {
  struct Case {
    int windowWidth;
    int windowHeight;
    Rect picture;
  };
  const Case cases[] = {
      // 2 x 640 x 480 with its border fits exactly.
      {1344, 1024, {32, 32, 1280, 960}},
      // Full HD: twice the size is more than 5/6 of what fits.
      {1920, 1080, {320, 60, 1280, 960}},
      // 768 rows: once the size is too small, so it is scaled to fit.
      {1366, 768, {203, 24, 960, 720}},
      {672, 512, {16, 16, 640, 480}},
  };
  for (const Case& c : cases) {
    const DisplayLayout layout = LayOutDisplay(c.windowWidth, c.windowHeight, 640, 480);
    EXPECT_EQ(layout.picture, c.picture) << c.windowWidth << "x" << c.windowHeight;
  }
  EXPECT_EQ(LayOutDisplay(1344, 1024, 640, 480).WholeFactor(640, 480), 2);
  EXPECT_EQ(LayOutDisplay(1920, 1080, 640, 480).WholeFactor(640, 480), 2);
  EXPECT_EQ(LayOutDisplay(1366, 768, 640, 480).WholeFactor(640, 480), 0);
  // Text mode's pixels are not square at 4:3.
  EXPECT_EQ(LayOutDisplay(1920, 1080, 720, 400).WholeFactor(720, 400), 0);
}

}  // namespace
}  // namespace kegel

#include "hosts/window/desktop/window_place.h"

#include <gtest/gtest.h>

namespace kegel {
namespace {

TEST(WindowPlace, TheFirstWindowIsNineTenthsOfTheScreensHeightAtFourToThree) {
  struct Case {
    Rect usable;
    Rect place;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, {312, 54, 1296, 972}},
      // 5:4: the width is the limit.
      {{0, 0, 1280, 1024}, {64, 80, 1152, 864}},
      // A panel above: the usable area starts lower.
      {{0, 32, 1600, 1168}, {99, 90, 1401, 1051}},
      // Too narrow for 4:3 at that height: nine tenths of the width.
      {{0, 0, 1000, 1200}, {50, 262, 900, 675}},
      // The second of two screens side by side.
      {{1920, 0, 1280, 1024}, {1984, 80, 1152, 864}},
      // Never smaller than the smallest window.
      {{0, 0, 100, 80}, {-30, -20, 160, 120}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultWindowPlace(c.usable), c.place) << c.usable.width << "x" << c.usable.height;
  }
}

TEST(WindowPlace, ARememberedPlaceIsKeptWhileItIsOnAScreen) {
  const std::vector<Rect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    Rect remembered;
    std::optional<Rect> place;
  };
  const Case cases[] = {
      {{100, 50, 800, 600}, Rect{100, 50, 800, 600}},
      {{2000, 100, 800, 600}, Rect{2000, 100, 800, 600}},
      // Partly off its screen: moved onto it.
      {{-100, 700, 800, 600}, Rect{0, 480, 800, 600}},
      // Larger than its screen (the screen shrank): made to fit.
      {{0, 0, 2560, 1440}, Rect{0, 0, 1920, 1080}},
      // A screen that is gone.
      {{3400, 100, 800, 600}, std::nullopt},
      {{0, 2000, 800, 600}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RememberedPlace(c.remembered, screens), c.place)
        << c.remembered.x << "," << c.remembered.y;
  }
}

}  // namespace
}  // namespace kegel

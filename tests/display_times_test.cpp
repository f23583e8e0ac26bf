// The display's times: every host's frame and blink boundaries come from one
// place, in nanoseconds and in seconds alike.
#include "hostkit/time/display_times.h"

#include <gtest/gtest.h>

namespace kegel::testing {
namespace {

using std::chrono::nanoseconds;

// The expected values are multiples of 1/60 s for frames and 16/35 s for blink flips, rounded up
// to a whole nanosecond: 1/60 s is 16'666'666.67 ns, so the boundary is 16'666'667. A time on a
// boundary already belongs to the next interval, which the pairs one nanosecond apart pin down.
TEST(DisplayTimes, FramesAndBlinkFlipsFallOnTheSameBoundariesInEveryUnit) {
  struct Case {
    std::int64_t nanos;
    std::int64_t nextFrame;  // ns
    std::int64_t nextFlip;   // ns
    bool visible;
  } cases[] = {
      {0, 16'666'667, 457'142'858, true},
      {16'666'666, 16'666'667, 457'142'858, true},
      {16'666'667, 33'333'334, 457'142'858, true},
      {457'142'857, 466'666'667, 457'142'858, true},
      {457'142'858, 466'666'667, 914'285'715, false},
      {1'000'000'000, 1'016'666'667, 1'371'428'572, true},
      {1'371'428'572, 1'383'333'334, 1'828'571'429, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nanos);
    const double seconds = static_cast<double>(c.nanos) / 1e9;
    EXPECT_EQ(NextFrameStart(nanoseconds(c.nanos)).count(), c.nextFrame);
    EXPECT_EQ(NextBlinkFlip(nanoseconds(c.nanos)).count(), c.nextFlip);
    EXPECT_NEAR(NextFrameStart(seconds), static_cast<double>(c.nextFrame) / 1e9, 1e-9);
    // SecondsToBlinkFlip gives the time left, not a moment, so the current time is added before
    // comparing.
    EXPECT_NEAR(seconds + SecondsToBlinkFlip(seconds), static_cast<double>(c.nextFlip) / 1e9, 1e-9);
    EXPECT_EQ(BlinkVisible(seconds), c.visible);
  }
}

}  // namespace
}  // namespace kegel::testing

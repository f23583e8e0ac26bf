/*
 * Checks the conversions between real time and the two tick counts derived from the 1193182 Hz
 * timer: music ticks of 2048 cycles and clock ticks of 65536. Elapsed time is rounded down to
 * whole ticks, and the way back is rounded up, so that the two agree to the nanosecond.
 */
#include "hostkit/time/real_time.h"

#include <gtest/gtest.h>

namespace kegel {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(RealTime, MusicTicksCountExactlyOverLongRuns) {
  struct Case {
    nanoseconds elapsed;
    std::uint64_t ticks;
  };
  // 1193182 / 2048 = 582.608... ticks a second.
  const Case cases[] = {
      {nanoseconds(0), 0},
      {nanoseconds(-5), 0},
      {nanoseconds(1'716'418), 0},  // just short of one tick (1716418.8 ns)
      {nanoseconds(1'716'419), 1},
      {seconds(1), 582},
      {seconds(60), 34956},
      {seconds(3600), 2097390},
      {seconds(86400 * 365), 18373138453},  // a year: nothing overflows
  };
  for (const Case& c : cases) EXPECT_EQ(MusicTicksIn(c.elapsed), c.ticks) << c.elapsed.count();
}

TEST(RealTime, TheDurationOfTicksIsTheFirstMomentTheyHavePassed) {
  // One tick lasts 1716418.8 ns, so its duration is 1716419 ns; a nanosecond less still counts as
  // none.
  for (std::uint64_t ticks : {1ULL, 2ULL, 582ULL, 583ULL, 34956ULL, 2097390ULL, 18373138453ULL}) {
    const nanoseconds duration = DurationOfMusicTicks(ticks);
    EXPECT_EQ(MusicTicksIn(duration), ticks);
    EXPECT_EQ(MusicTicksIn(duration - nanoseconds(1)), ticks - 1);
  }
  // Zero stands apart because ticks - 1 would wrap around.
  EXPECT_EQ(DurationOfMusicTicks(0), nanoseconds(0));
}

TEST(RealTime, TheClockOfTheDayStepsInClockTicks) {
  struct Case {
    // The time of day asked for, and below it the same time rounded down to a whole clock tick, in
    // seconds.
    double seconds;
    double clock;
  };
  // A clock tick is 65536 / 1193182 s (0.0549254 s).
  const Case cases[] = {
      {0, 0},
      {0.05, 0},
      {0.0549255, 65536.0 / 1193182},
      {1, 18 * 65536.0 / 1193182},
      {86399.99, 1573042 * 65536.0 / 1193182},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ClockTicksOfDay(c.seconds), c.clock) << c.seconds;
}

}  // namespace
}  // namespace kegel

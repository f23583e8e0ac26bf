/*
 * Converts between real durations and the timer's units, with whole numbers for music ticks and
 * floating point for the time of day. The two tick conversions round in opposite directions,
 * elapsed time down and durations up, so a wait for a number of ticks never measures as fewer.
 */
#include "platform/sdl/real_time.h"

#include <cmath>

#include "platform/tone_queue.h"

namespace kegel {
namespace {

constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

}  // namespace

std::uint64_t MusicTicksIn(std::chrono::nanoseconds elapsed) {
  if (elapsed.count() <= 0) return 0;
  // Whole seconds and the rest are converted apart so that nothing overflows
  // in a run of any length.
  const auto nanos = static_cast<std::uint64_t>(elapsed.count());
  const std::uint64_t cycles =
      nanos / kNanosPerSecond * kTimerHz + nanos % kNanosPerSecond * kTimerHz / kNanosPerSecond;
  return cycles / kCyclesPerMusicTick;
}

std::chrono::nanoseconds DurationOfMusicTicks(std::uint64_t ticks) {
  const std::uint64_t cycles = ticks * kCyclesPerMusicTick;
  const std::uint64_t rest = cycles % kTimerHz;
  const std::uint64_t nanos =
      cycles / kTimerHz * kNanosPerSecond + (rest * kNanosPerSecond + kTimerHz - 1) / kTimerHz;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(nanos));
}

double ClockTicksOfDay(double secondsSinceMidnight) {
  // Cuts the time down to a whole clock tick; the result is still in seconds, but moves in steps
  // of one tick.
  const double ticks = std::floor(secondsSinceMidnight * kTimerHz / kCyclesPerClockTick);
  return ticks * kCyclesPerClockTick / kTimerHz;
}

}  // namespace kegel

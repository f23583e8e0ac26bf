/*
 * Converts between real time, timer cycles, music ticks and clock ticks, and reads the local time
 * of day. Times turn into ticks rounding down and ticks into times rounding up, which lets a tick
 * count survive the trip there and back.
 */
#include "hostkit/time/real_time.h"

#include <cmath>
#include <ctime>

#include "pc/sound/tone_queue.h"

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
  return DurationOfCycles(ticks * kCyclesPerMusicTick);
}

std::chrono::nanoseconds DurationOfCycles(std::uint64_t cycles) {
  const std::uint64_t rest = cycles % kTimerHz;
  // One music tick is 2048 cycles, or 1716418.8 ns, returned as 1716419. A nanosecond less would
  // convert back to 2047 cycles and so to 0 ticks.
  const std::uint64_t nanos =
      cycles / kTimerHz * kNanosPerSecond + (rest * kNanosPerSecond + kTimerHz - 1) / kTimerHz;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(nanos));
}

double ClockTicksOfDay(double secondsSinceMidnight) {
  // One second holds 18.2 clock ticks, so 1.0 comes back as 18 ticks, about 0.9887 s.
  const double ticks = std::floor(secondsSinceMidnight * kTimerHz / kCyclesPerClockTick);
  return ticks * kCyclesPerClockTick / kTimerHz;
}

double LocalSecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Measured from the same whole second that was broken down above, so the two parts fit together.
  const auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         std::chrono::duration<double>(fraction).count();
}

}  // namespace kegel

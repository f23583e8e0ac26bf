/*
 * Answers where a wait ends without moving the clock itself; the owner then sets the new time.
 * Ends of waits lie on fixed grids of music ticks and display frames counted from cycle 0, not
 * from the moment the wait began.
 */
#include "hostkit/time/virtual_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hostkit/time/display_times.h"
#include "pc/sound/tone_queue.h"

namespace kegel {
namespace {

constexpr std::uint64_t kCyclesPerDay = 86400ULL * kTimerHz;

// The first cycle of display frame `frame`.
std::uint64_t FrameBoundary(std::uint64_t frame) {
  // Rounded up: frame 1 starts at 19887, not 19886, which would still count as frame 0 and make
  // NextFrame return the present cycle.
  return (frame * kTimerHz + kFramesPerSecond - 1) / kFramesPerSecond;
}

}  // namespace

VirtualClock::VirtualClock(double startSeconds)
    : startCycles_(static_cast<std::uint64_t>(std::llround(startSeconds * kTimerHz))) {}

std::uint64_t VirtualClock::AfterTicks(std::uint64_t ticks) const {
  // At cycle 5000 two ticks end at 8192, since 5000 lies in tick 2. At least one tick is added, so
  // the result lies after now.
  return (cycles_ / kCyclesPerMusicTick + std::max<std::uint64_t>(ticks, 1)) * kCyclesPerMusicTick;
}

std::uint64_t VirtualClock::NextFrame() const {
  return FrameBoundary(cycles_ * kFramesPerSecond / kTimerHz + 1);
}

std::uint64_t VirtualClock::TicksTo(std::uint64_t cycle) const {
  // Counts boundaries crossed, so a stretch played in pieces gives the same total as in one.
  // `cycle` must not lie before now.
  return cycle / kCyclesPerMusicTick - cycles_ / kCyclesPerMusicTick;
}

double VirtualClock::TimeOfDay() const {
  const std::uint64_t now = (startCycles_ + cycles_) % kCyclesPerDay;
  return static_cast<double>(now / kCyclesPerClockTick * kCyclesPerClockTick) / kTimerHz;
}

std::string SecondsText(std::uint64_t cycles) {
  // Whole seconds and the rest apart, so that no time of 64 bits overflows on
  // its way to milliseconds.
  std::uint64_t seconds = cycles / kTimerHz;
  std::uint64_t millis = (cycles % kTimerHz * 1000 + kTimerHz / 2) / kTimerHz;
  // Rounding can reach a full second: 1193000 cycles give 1000 ms, written as 1.000.
  if (millis == 1000) {
    ++seconds;
    millis = 0;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llu.%03llu", static_cast<unsigned long long>(seconds),
                static_cast<unsigned long long>(millis));
  return buffer;
}

}  // namespace kegel

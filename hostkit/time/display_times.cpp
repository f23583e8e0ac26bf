/*
 * Computes when the next display frame starts and when blinking text flips, once in whole
 * nanoseconds and once in seconds. Each result is found by counting the periods already begun and
 * taking the boundary after them, so a time exactly on a boundary yields the following one.
 */
#include "hostkit/time/display_times.h"

#include <algorithm>
#include <cmath>

namespace kegel {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr double kBlinkPhaseSeconds = static_cast<double>(kBlinkFrames) / kRefreshHz;

}  // namespace

std::chrono::nanoseconds NextFrameStart(std::chrono::nanoseconds time) {
  const std::int64_t next = time.count() * kFramesPerSecond / kNanosPerSecond + 1;
  // From 0 this gives 16666667 ns. Rounded down, 16666666 would still count as frame 0 and yield
  // itself again, so time would not move on.
  return std::chrono::nanoseconds((next * kNanosPerSecond + kFramesPerSecond - 1) /
                                  kFramesPerSecond);
}

double NextFrameStart(double seconds) {
  constexpr auto kPerSecond = static_cast<double>(kFramesPerSecond);
  return (std::floor(seconds * kPerSecond) + 1) / kPerSecond;
}

bool BlinkVisible(double seconds) {
  const auto frame =
      static_cast<long long>(std::floor(std::max(seconds, 0.0) * static_cast<double>(kRefreshHz)));
  return (frame / kBlinkFrames) % 2 == 0;
}

std::chrono::nanoseconds NextBlinkFlip(std::chrono::nanoseconds time) {
  const std::int64_t phase = time.count() * kRefreshHz / (kBlinkFrames * kNanosPerSecond);
  return std::chrono::nanoseconds(((phase + 1) * kBlinkFrames * kNanosPerSecond + kRefreshHz - 1) /
                                  kRefreshHz);
}

double SecondsToBlinkFlip(double seconds) {
  // A negative time counts as the first phase, but the full distance is returned: -1 gives about
  // 1.457.
  const double phase = std::floor(std::max(seconds, 0.0) / kBlinkPhaseSeconds);
  return (phase + 1) * kBlinkPhaseSeconds - seconds;
}

}  // namespace kegel

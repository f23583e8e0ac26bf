/*
 * Maps virtual cycles to real due times by measuring from one anchor, a pair of a real time and a
 * cycle. Reached and StoodStillAt move the anchor to the present when the two have drifted apart
 * or virtual time has paused.
 */
#include "hostkit/time/real_time_pace.h"

#include <algorithm>

#include "hostkit/time/real_time.h"

namespace kegel {
namespace {

constexpr std::chrono::milliseconds kMostBehind{100};

}  // namespace

RealTimePace::RealTimePace(int speedup, std::uint64_t cycle, std::uint64_t keyEndsTicks)
    : speedup_(speedup),
      keyEndsTicks_(keyEndsTicks),
      anchorReal_(Clock::now()),
      anchorCycles_(cycle) {}

RealTimePace::Clock::time_point RealTimePace::Due(std::uint64_t cycle) const {
  // The difference is unsigned, so `cycle` must not lie before the anchor. Measuring from the
  // anchor keeps rounding from adding up over steps.
  return anchorReal_ + RealTime(DurationOfCycles(cycle - anchorCycles_));
}

void RealTimePace::Reached(std::uint64_t cycle) {
  // Smaller delays keep the anchor, so the following steps come sooner and catch up.
  if (Clock::now() > Due(cycle) + kMostBehind) StoodStillAt(cycle);
}

void RealTimePace::StoodStillAt(std::uint64_t cycle) {
  anchorReal_ = Clock::now();
  anchorCycles_ = cycle;
}

std::chrono::nanoseconds RealTimePace::RealTime(std::chrono::nanoseconds duration) const {
  return RealTimeOf(duration, speedup_);
}

std::uint64_t RealTimePace::NextStop(const VirtualClock& clock, std::uint64_t until,
                                     bool keyEnds) const {
  return keyEnds ? std::min(until, clock.AfterTicks(keyEndsTicks_)) : until;
}

}  // namespace kegel

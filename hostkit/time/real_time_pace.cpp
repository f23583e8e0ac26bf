/*
 * Maps virtual cycles to real time from one anchor, a cycle and the moment it was due. Moving the
 * anchor forgives lost time, since later due times are counted from it.
 */
#include "hostkit/time/real_time_pace.h"

#include <algorithm>

#include "hostkit/time/real_time.h"

namespace kegel {
namespace {

constexpr std::chrono::milliseconds kMostBehind{100};

}  // namespace

RealTimePace::RealTimePace(int speedup, Clock::time_point now, std::uint64_t keyEndsTicks)
    : speedup_(speedup), keyEndsTicks_(keyEndsTicks), anchorReal_(now), anchorCycles_(0) {}

RealTimePace::Clock::time_point RealTimePace::Due(std::uint64_t cycle) const {
  // The subtraction is unsigned, so `cycle` must not lie before the anchor.
  return anchorReal_ + RealTime(DurationOfCycles(cycle - anchorCycles_));
}

void RealTimePace::Reached(std::uint64_t cycle, Clock::time_point now) {
  // At 150 ms late the anchor moves; at 50 ms it stays, and later steps catch up.
  if (now > Due(cycle) + kMostBehind) StoodStillAt(cycle, now);
}

void RealTimePace::StoodStillAt(std::uint64_t cycle, Clock::time_point now) {
  anchorReal_ = now;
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

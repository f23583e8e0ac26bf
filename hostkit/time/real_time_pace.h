#pragma once

#include <chrono>
#include <cstdint>

#include "hostkit/time/virtual_clock.h"

namespace kegel {

// Keeps the virtual time of a Timeline in step with real time, for a host
// that people watch (the window while it records or replays, a room of the
// game server): the host sleeps until each step of virtual time is due.  Its
// clock may run `speedup` times as fast as real time, so that tests can play
// through the program's timed phases in a moment.
class RealTimePace {
 public:
  using Clock = std::chrono::steady_clock;

  // A key wait plays out its sound in steps this long by default (about
  // 27 ms).
  static constexpr std::uint64_t kKeyEndsTicks = 16;

  // Virtual time 0 is due at `now`.  A key wait's sound plays out in steps
  // of `keyEndsTicks` music ticks, the longest a person's key waits there.
  RealTimePace(int speedup, Clock::time_point now, std::uint64_t keyEndsTicks = kKeyEndsTicks);

  // The real time at which virtual time reaches `cycle`.
  Clock::time_point Due(std::uint64_t cycle) const;
  // The host has slept until virtual time `cycle` was due; it is `now`.
  // Falling behind real time by more than a little (a busy machine) is not
  // made up in a rush afterwards.
  void Reached(std::uint64_t cycle, Clock::time_point now);
  // Virtual time stood still until `now`, at `cycle` (a key wait, a pause).
  void StoodStillAt(std::uint64_t cycle, Clock::time_point now);
  // The real time in which `duration` of the program's time passes.
  std::chrono::nanoseconds RealTime(std::chrono::nanoseconds duration) const;
  // Where a play on to `until` stops next: where `keyEnds`, in steps short
  // enough that a person's key ends it at once, else at its end.
  std::uint64_t NextStop(const VirtualClock& clock, std::uint64_t until, bool keyEnds) const;

 private:
  const int speedup_;
  const std::uint64_t keyEndsTicks_;
  Clock::time_point anchorReal_;  // real time at virtual time anchorCycles_
  std::uint64_t anchorCycles_;
};

}  // namespace kegel

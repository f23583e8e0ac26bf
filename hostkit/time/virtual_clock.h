#pragma once

#include <cstdint>
#include <string>

namespace kegel {

// Virtual time in cycles of the PC timer (1193182 Hz), which advances only by
// the program's waits, each exactly as far as it asks.  The headless host runs
// on it, and so does the window while it records or replays a game, so that
// both reach every wait of the program at the same moment.
class VirtualClock {
 public:
  // `startSeconds`: the time of day, in seconds since midnight, at time 0.
  explicit VirtualClock(double startSeconds = 0);

  std::uint64_t Now() const { return cycles_; }
  void Set(std::uint64_t cycle) { cycles_ = cycle; }

  // Where a wait for `ticks` music ticks (at least one) ends: that many tick
  // boundaries on.
  std::uint64_t AfterTicks(std::uint64_t ticks) const;
  // Where a wait for the next display frame (1/60 s) ends.
  std::uint64_t NextFrame() const;
  // The music ticks that pass from now to `cycle`.
  std::uint64_t TicksTo(std::uint64_t cycle) const;
  // The time of day the program reads: the start plus virtual time, in whole
  // clock ticks, wrapping at midnight.
  double TimeOfDay() const;

 private:
  std::uint64_t startCycles_;
  std::uint64_t cycles_ = 0;
};

// A virtual time in seconds with three decimals, as the control protocol
// gives it.
std::string SecondsText(std::uint64_t cycles);

}  // namespace kegel

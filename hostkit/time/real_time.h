#pragma once

#include <chrono>
#include <cstdint>

namespace kegel {

// Conversions between real time and the music ticks of the PC timer (2048
// cycles of 1193182 Hz each), exact in whole nanoseconds so that a long run of
// tones neither gains nor loses a tick.

// The whole music ticks that have passed in `elapsed` (rounded down).
std::uint64_t MusicTicksIn(std::chrono::nanoseconds elapsed);

// The time at which `ticks` music ticks have passed (rounded up to a whole
// nanosecond, so MusicTicksIn of it is exactly `ticks`).
std::chrono::nanoseconds DurationOfMusicTicks(std::uint64_t ticks);

// The real time in which `duration` of the program's time passes when its
// clock runs `speedup` times as fast as real time (rounded up).
inline std::chrono::nanoseconds RealTimeOf(std::chrono::nanoseconds duration, int speedup) {
  return (duration + std::chrono::nanoseconds(speedup - 1)) / speedup;
}

// The time of day from seconds since local midnight (with their fraction), in
// whole clock ticks of 65536 timer cycles: the clock the program reads.
double ClockTicksOfDay(double secondsSinceMidnight);

// The wall clock's seconds since local midnight, with their fraction.
double LocalSecondsSinceMidnight();

// The time in which `cycles` cycles of the 1193182 Hz timer pass (rounded up).
std::chrono::nanoseconds DurationOfCycles(std::uint64_t cycles);

}  // namespace kegel

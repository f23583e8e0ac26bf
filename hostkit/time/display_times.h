#pragma once

#include <chrono>
#include <cstdint>

namespace kegel {

// The times of the virtual PC's display, for every host that shows it.

// The program's frame wait lasts to the next of 60 frames a second.
inline constexpr std::int64_t kFramesPerSecond = 60;
// The text screen refreshes at 70 Hz, and its blinking characters and cursor
// show for 32 refreshes and hide for 32.
inline constexpr std::int64_t kRefreshHz = 70;
inline constexpr std::int64_t kBlinkFrames = 32;

// Where the next frame begins after `time` (rounded up to a nanosecond).
std::chrono::nanoseconds NextFrameStart(std::chrono::nanoseconds time);
// The same in seconds, for a clock that counts them.
double NextFrameStart(double seconds);

// Whether blinking characters show at `seconds` of display time.
bool BlinkVisible(double seconds);
// Where the blink phase next flips after `time` of display time (rounded up
// to a nanosecond, so the flip has happened by then).
std::chrono::nanoseconds NextBlinkFlip(std::chrono::nanoseconds time);
// The seconds from `seconds` of display time to the next flip.
double SecondsToBlinkFlip(double seconds);

}  // namespace kegel

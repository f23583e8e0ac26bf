#pragma once

#include <optional>
#include <vector>

#include "hostkit/display/display_layout.h"

namespace kegel {

// The smallest window the game keeps: a quarter of a 640 x 480 screen.
inline constexpr int kSmallestWindowWidth = 160;
inline constexpr int kSmallestWindowHeight = 120;

// The window's place when none is remembered: nine tenths of the usable
// height of the screen at 4:3 (less where the screen is too narrow for that),
// in its middle.
Rect DefaultWindowPlace(const Rect& usable);

// A remembered place, if the window would still be seen there: its middle on
// one of `screens` (their usable areas); a window larger than that screen is
// made to fit it.  Nothing when it lies off every screen.
std::optional<Rect> RememberedPlace(const Rect& remembered, const std::vector<Rect>& screens);

}  // namespace kegel

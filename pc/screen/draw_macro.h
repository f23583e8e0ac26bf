#pragma once

#include <string_view>

#include "pc/screen/pixel_screen.h"

namespace kegel {

// Runs a drawing-macro string on `screen`, read from left to right: the pen
// moves U D L R E F G H (up, down, left, right and the four diagonals, each
// by its count or by 1 without one) drawing lines in the pen colour, B lifts
// the pen for the next move only, and C followed by a number sets the pen
// colour.  Blanks, tabs, line ends, commas and semicolons between commands are
// skipped; small letters work as capitals.  The pen starts at the last point
// and the last point follows it after every move; the pen may leave the
// screen, only its lines are clipped.  Anything else raises failure 5, and what
// was drawn before stays.
void RunDrawMacro(std::string_view macro, PixelScreen& screen);

}  // namespace kegel

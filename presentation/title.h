#pragma once

#include "game/program_context.h"

namespace kegel {

// The text title: the growing diamond on the red screen, "Kegelrace" in block
// letters in the four corners with the tune of the tune file after each part,
// the credits, and the melody loop.  Returns with the key that ended the loop
// in `LastKey`.  A missing or bad tune file fails with 53, 62 or 5.
void ShowTitle(ProgramContext& context);

// Prints `CentreText` centred on row `CentreRow` in the current colours, ends
// the line and moves `CentreRow` to the next row.
void PrintCentred(ProgramContext& context);

}  // namespace kegel

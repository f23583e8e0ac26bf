#pragma once

#include "game/program_context.h"
#include "presentation/presentation_state.h"

namespace kegel {

// The text title: the growing diamond on the red screen, "Kegelrace" in block
// letters in the four corners with the tune of the tune file after each part,
// the credits, and the melody loop.  Returns with the key that ended the loop
// in `LastKey`.  Keeps the tune and the centred lines in `presentation`.  A
// missing or bad tune file fails with 53, 62 or 5.
void ShowTitle(ProgramContext& context, PresentationState& presentation);

// Prints `CentreText` centred on row `CentreRow` in the current colours, ends
// the line and moves `CentreRow` to the next row.
void PrintCentred(Machine& machine, PresentationState& state);

}  // namespace kegel

#pragma once

#include "game/program_context.h"
#include "presentation/presentation_state.h"

namespace kegel {

// The graphics opening on the screen the start selected: stars, the ellipse
// sweep, the maker's name written letter by letter, its fall, "PRESENTEERT!",
// the flashing name and then the name bobbing between rings until a key is
// pressed (a key pressed earlier skips the bobbing).  The key is consumed.
// Keeps the letter outlines and the captured name in `presentation`.  Ends by
// setting `DisplayKind` from the screen it ran on.
void RunOpening(ProgramContext& context, PresentationState& presentation);

}  // namespace kegel

#pragma once

#include "game/program_context.h"

namespace kegel {

// The phases from the opening to the end of a game, in their fixed order.
// Returns when the exit screen is next; a replay leaves by RestartProgram.
void RunPhases(ProgramContext& context);

}  // namespace kegel

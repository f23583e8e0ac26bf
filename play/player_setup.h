#pragma once

#include "game/program_context.h"

namespace kegel {

// Player setup: applies the colour scheme, asks how many play and their names,
// loads the board geometry, seeds the random numbers from the clock and draws
// the board.  Afterwards every pawn is at home and player 1 is to move.
void RunPlayerSetup(ProgramContext& context);

}  // namespace kegel

#pragma once

#include "game/program_context.h"

namespace kegel {

enum class MoveResult { kMoved, kRefused };

// Moves the current player's ChosenPawn by DieValue: into the goal when the
// throw passes the player's last square, otherwise along the track with a
// walk, a key wait and the capture check.  A move onto an own pawn is refused
// and changes nothing.
MoveResult MovePawn(ProgramContext& context);

// Sends every opponent's pawn on the chosen pawn's square home, reporting each
// from the cursor, with the falling sweep and a key wait.
void CaptureCheck(ProgramContext& context);

}  // namespace kegel

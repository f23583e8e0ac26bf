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

// Shows the chosen pawn stepping over the last `steps` squares up to its
// position, one step per walking tune, restoring each square behind it.
void WalkPawn(ProgramContext& context, int steps);

// Tones from 800 Hz down to 39 Hz.
void CaptureSweep(Machine& machine);

}  // namespace kegel

#pragma once

#include <vector>

#include "game/program_context.h"
#include "play/move_rule.h"

namespace kegel {

enum class MoveResult { kMoved, kRefused };

// Moves the current player's ChosenPawn by DieValue as the move rule
// (LandingOf) says: into the goal when the throw passes the player's last
// square, otherwise along the track with a walk, a key wait and the capture
// check.  A move onto an own pawn is refused and changes nothing.
MoveResult MovePawn(ProgramContext& context);

// Sends the beaten pawns home one by one, reporting each from the cursor, with
// the falling sweep and a key wait.
void CaptureCheck(ProgramContext& context, const std::vector<PawnOf>& beaten);

}  // namespace kegel

#pragma once

#include "game/program_context.h"

namespace kegel {

enum class SixOutcome { kChoosePawn, kEntered };

// A six with pawns at home: enters the lowest-numbered pawn at home on the
// player's entry square (forced when no pawn is on the track, offered by the
// six menu otherwise), beating an opponent there.  Says kChoosePawn when a
// pawn on the track is to move instead, because the player chose so or an own
// pawn holds the entry square.
SixOutcome HandleSix(ProgramContext& context);

}  // namespace kegel

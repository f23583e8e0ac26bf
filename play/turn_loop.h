#pragma once

#include "game/program_context.h"

namespace kegel {

// How a throw ends.
enum class ThrowEnd { kPassTurn, kThrowAgain, kWon };

// The game from the first throw to the win; returns when the players want no
// other game (a replay leaves by RestartProgram).
void PlayGame(ProgramContext& context);

// The start of a turn: the status lines of the current player, every pawn
// redrawn, and the prompt to throw, which waits for a key; "K" or "k" opens
// the colour settings first.
void StartTurn(ProgramContext& context);

// Plays the throw of DieValue for the current player: the die, what the throw
// allows, the move, and the extra throw after a six.
ThrowEnd PlayThrow(ProgramContext& context);

}  // namespace kegel

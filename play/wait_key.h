#pragma once

#include "game/program_context.h"

namespace kegel {

// The key wait of setup, play, the win and the error trap: returns with the key
// in `LastKey` once a key other than F10 is pressed.  F10 asks "Stoppen Ja /
// Nee ?" (ConfirmQuit); "J" goes to the exit screen, "N" returns to the wait.
// The machine is asked `question` meanwhile, F10 added to its keys, and the
// quit question while that is shown.
void WaitKey(ProgramContext& context, Question question);

// A pause in the turn of the player whose turn it is: any key goes on.
Question TurnPause(const GameState& game);

}  // namespace kegel

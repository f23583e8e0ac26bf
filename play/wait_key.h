#pragma once

#include "game/program_context.h"

namespace kegel {

// The key wait of setup, play, the win and the error trap: returns with the key
// in `LastKey` once a key other than F10 is pressed.  F10 asks "Stoppen Ja /
// Nee ?" (ConfirmQuit); "J" goes to the exit screen, "N" returns to the wait.
void WaitKey(ProgramContext& context);

}  // namespace kegel

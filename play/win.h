#pragma once

#include "game/program_context.h"

namespace kegel {

// The current player has won: the message, the tune and "Nog een keer J/N".
// "J" starts the whole program again (RestartProgram); "N" returns, and the
// exit screen follows.
void PlayWin(ProgramContext& context);

}  // namespace kegel

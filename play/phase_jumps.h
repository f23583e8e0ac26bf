#pragma once

#include "pc/control_flow.h"

namespace kegel {

// Jumps between phases that cut across the call stack, thrown from the key
// wait and the win; only the frame's phase loop catches them.

// The players confirmed "Stoppen": the exit screen follows at once.
struct QuitToExitScreen : ControlFlow {};

// The players chose another game: the program starts again from the top.
struct RestartProgram : ControlFlow {};

}  // namespace kegel

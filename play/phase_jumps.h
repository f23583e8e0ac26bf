#pragma once

namespace kegel {

// Jumps between phases that cut across the call stack, thrown from the key
// wait and the win; only the frame's phase loop catches them.

// The players confirmed "Stoppen": the exit screen follows at once.
struct QuitToExitScreen {};

// The players chose another game: the program starts again from the top.
struct RestartProgram {};

}  // namespace kegel

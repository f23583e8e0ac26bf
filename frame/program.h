#pragma once

#include <functional>

#include "game/program_context.h"
#include "pc/machine.h"

namespace kegel {

// Shown each program context as a start builds it, and nothing (nullptr) as
// it is discarded, for one who follows the game from outside, such as a
// computer player; it may read the context, on the program's thread, while
// the program waits.
using ContextWatch = std::function<void(const ProgramContext*)>;

// Runs the program on a machine from its start to its end, restarts after a
// replay included; returns the exit status (0 after the exit screen, 1 when a
// failure ended it).
int RunProgram(Machine& machine);
// The same, showing each context to `watch`.
int RunWatchedProgram(Machine& machine, const ContextWatch& watch);

}  // namespace kegel

#pragma once

#include "platform/machine.h"

namespace kegel {

// Runs the program on a machine from its start to its end, restarts after a
// replay included; returns the exit status (0 after the exit screen, 1 when a
// failure ended it).
int RunProgram(Machine& machine);

}  // namespace kegel

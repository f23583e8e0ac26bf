#pragma once

#include <functional>

#include "pc/machine.h"

namespace kegel {

// What a host runs on its machine: a program from its start to its end,
// returning the exit status.  The hosts know nothing of the game; the
// program's entry hands it to them.
using Program = std::function<int(Machine&)>;

}  // namespace kegel

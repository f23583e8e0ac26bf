#pragma once

#include "game/program_context.h"

namespace kegel {

// The last page: title, version and the maker's other games, until a key.
void ShowExitScreen(ProgramContext& context);

}  // namespace kegel

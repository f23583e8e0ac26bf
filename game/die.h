#pragma once

#include "game/program_context.h"

namespace kegel {

// Shows DieValue as a die face in the double-lined box of rows 5-9, columns
// 1-11, after blanking the side panel on those rows in the current colours.
// Ends in the text colours.
void DrawDie(ProgramContext& context);

}  // namespace kegel

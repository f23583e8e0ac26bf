#pragma once

#include "game/program_context.h"

namespace kegel {

// Shows DieValue as a die face in the double-lined box of rows 5-9, columns
// 1-11, after blanking the side panel on those rows in the current colours.
// Ends in the text colours.
void DrawDie(ProgramContext& context);

// Draws the pips of one face in the current colours; a value outside 1-6 draws
// none.
void DrawDieFace(Machine& machine, int value);

}  // namespace kegel

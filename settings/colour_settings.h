#pragma once

#include "game/program_context.h"

namespace kegel {

// The colour settings prompt on row 25: the players pick one of the five
// adjustable colours and step its palette value with "4" and "6", which
// recolours the screen at once; "S" saves all five to the colour file.  Does
// nothing on a monochrome display.
void ShowColourSettings(ProgramContext& context);

}  // namespace kegel

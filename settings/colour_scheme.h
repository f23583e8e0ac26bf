#pragma once

#include "game/program_context.h"

namespace kegel {

// The colour file of the game directory.
inline constexpr const char* kColourFile = "KLEUR";

// Sets the roles for the display kind: the colour scheme, which also loads
// palette values 1-4 from the colour file and sets their palette entries, or
// the monochrome scheme, which touches no file.  Other kinds set nothing.
void ApplyColourScheme(ProgramContext& context);

// Writes palette values 1-5 to the colour file, one number line each.
void SaveColourFile(ProgramContext& context);

}  // namespace kegel

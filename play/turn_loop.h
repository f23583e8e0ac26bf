#pragma once

#include "game/program_context.h"

namespace kegel {

// Blanks the side panel (columns 1-30) from `firstRow` to row 25 in the text
// colours, which it leaves current.
void ClearPanel(ProgramContext& context, int firstRow);

// The start of a turn: the status lines of the current player, every pawn
// redrawn, and the prompt to throw, which waits for a key.
void StartTurn(ProgramContext& context);

}  // namespace kegel

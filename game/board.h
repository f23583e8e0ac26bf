#pragma once

#include "game/program_context.h"

namespace kegel {

// Draws the board block (rows 1-25, columns 31-79) in the board colours, gives
// the lanes, their joints and the maker's name the colour of attribute 4 in
// the colour scheme, writes the players' names and ends in the text colours.
void DrawBoard(ProgramContext& context);

// Makes TextForeground on TextBackground the current colours.
void UseTextColours(ProgramContext& context);

// Blanks the side panel (columns 1-30) from `firstRow` to row 25 in the text
// colours, which it leaves current.
void ClearPanel(ProgramContext& context, int firstRow);

}  // namespace kegel

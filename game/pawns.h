#pragma once

#include <string>

#include "game/program_context.h"

namespace kegel {

// The pawn's glyph: its number as one digit.
std::string PawnDigit(int pawn);

// Draws every pawn of every player in the game in its player's pawn colours:
// on its home spot, its track square or its goal square.  Erases nothing.
// Ends in the text colours.
void DrawPawns(ProgramContext& context);

// Blanks the current player's home block, 3 rows of 6 cells, in the board
// colours.  Ends in the text colours.
void ClearHomeBlock(ProgramContext& context);

// Writes the track mark on a track square in the board colours and leaves
// those colours current.
void DrawTrackMark(ProgramContext& context, int square);

}  // namespace kegel

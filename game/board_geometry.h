#pragma once

#include <array>
#include <string_view>

#include "game/game_state.h"
#include "pc/machine.h"

namespace kegel {

// A text cell, 1-based.  The column is a screen column unless a comment says
// it is board-relative (screen column minus BoardLeft).
struct ScreenCell {
  int row = 0;
  int column = 0;
  bool operator==(const ScreenCell&) const = default;
};

// Where everything on the board lies.  The track squares come from the track
// table, loaded at every game; BoardLeft is set when the board is drawn.
struct BoardGeometry {
  int BoardLeft = 0;
  std::array<int, kTrackSquares + 1> TrackRow{};
  std::array<int, kTrackSquares + 1> TrackCol{};  // board-relative
  std::array<int, kPlayers + 1> LastSquare{};
};

// Sets the last squares and reads the track table from its first number.
void LoadGeometry(BoardGeometry& geometry);

// The square a player's pawns enter on: 1, 11, 21, 31.
int EntrySquare(int player);

// The top-left spot of a player's home block: row and board-relative column.
ScreenCell HomeOrigin(int player);

// Screen cells of a track square, of a pawn's home spot and of the goal square
// a finished pawn is shown on.
ScreenCell TrackCell(const BoardGeometry& geometry, int square);
ScreenCell HomeSpot(const BoardGeometry& geometry, int player, int pawn);
ScreenCell GoalSquare(const BoardGeometry& geometry, int player, int pawn);

// The square `steps` squares on from `square`, square 40 being followed by 1.
int SquareAhead(int square, int steps);

// Prints text from a cell in the current colours, without ending the line.
void PrintAt(Machine& machine, ScreenCell cell, std::string_view text);

}  // namespace kegel

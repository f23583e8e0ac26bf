/*
 * Turns squares, players and pawns into cells of the text screen. Rows are stored as screen rows,
 * columns relative to the board, with BoardLeft added on the way out. LoadGeometry and the drawing
 * of the board must therefore both come before a track cell is asked for.
 */
#include "game/board_geometry.h"

namespace kegel {
namespace {

// The rows of squares 1 to 40, then their board-relative columns.
constexpr std::array<int, 2 * kTrackSquares> kTrackTable = {
    23, 21, 19, 17, 15, 15, 15, 15, 15, 13, 11, 11, 11, 11, 11, 9,  7,  5,  3,  3,
    3,  5,  7,  9,  11, 11, 11, 11, 11, 13, 15, 15, 15, 15, 15, 17, 19, 21, 23, 23,
    21, 21, 21, 21, 21, 17, 13, 9,  5,  5,  5,  9,  13, 17, 21, 21, 21, 21, 21, 25,
    29, 29, 29, 29, 29, 33, 37, 41, 45, 45, 45, 41, 37, 33, 29, 29, 29, 29, 29, 25};

// Indexed by player, with entry 0 unused. The last square is the one before the entry square:
// player 2 enters on 11 and ends on 10.
constexpr std::array<int, kPlayers + 1> kLastSquares = {0, 40, 10, 20, 30};

constexpr std::array<ScreenCell, kPlayers + 1> kHomeOrigins = {
    ScreenCell{}, ScreenCell{21, 5}, ScreenCell{3, 5}, ScreenCell{3, 41}, ScreenCell{21, 41}};

}  // namespace

// One iterator serves both loops, so the columns are found only after exactly 40 rows are taken:
// square 1 gets row 23 and column 21.
void LoadGeometry(BoardGeometry& geometry) {
  geometry.LastSquare = kLastSquares;
  auto next = kTrackTable.begin();
  for (int square = 1; square <= kTrackSquares; ++square) geometry.TrackRow[square] = *next++;
  for (int square = 1; square <= kTrackSquares; ++square) geometry.TrackCol[square] = *next++;
}

int EntrySquare(int player) {
  return 10 * (player - 1) + 1;
}

ScreenCell HomeOrigin(int player) {
  return kHomeOrigins[player];
}

ScreenCell TrackCell(const BoardGeometry& geometry, int square) {
  return {geometry.TrackRow[square], geometry.TrackCol[square] + geometry.BoardLeft};
}

// For pawn 4 of player 4 with BoardLeft 30, the row is 21 + 2 = 23 and the column 41 + 30 + 4 =
// 75.
ScreenCell HomeSpot(const BoardGeometry& geometry, int player, int pawn) {
  const ScreenCell origin = HomeOrigin(player);
  return {origin.row + (pawn >= 3 ? 2 : 0),
          origin.column + geometry.BoardLeft + (pawn % 2 == 0 ? 4 : 0)};
}

ScreenCell GoalSquare(const BoardGeometry& geometry, int player, int pawn) {
  const int left = geometry.BoardLeft;
  switch (player) {
    case 1:
      return {13 + 2 * pawn, 25 + left};
    case 2:
      return {13, 4 + left + 4 * pawn};
    case 3:
      return {3 + 2 * pawn, 25 + left};
    default:
      return {13, 26 + left + 4 * pawn};
  }
}

// Wraps only once, so `steps` may be at most 40: 38 and 5 give 43, which becomes 3.
int SquareAhead(int square, int steps) {
  const int ahead = square + steps;
  return ahead > kTrackSquares ? ahead - kTrackSquares : ahead;
}

void PrintAt(Machine& machine, ScreenCell cell, std::string_view text) {
  machine.MoveCursor(cell.row, cell.column);
  machine.Print(text);
}

}  // namespace kegel

#pragma once

#include <array>
#include <vector>

#include "computer/level.h"
#include "game/game_state.h"

namespace kegel {

// Where every pawn stands and whose throw it is, as the board shows it.
struct Position {
  int players = 0;
  int mover = 0;
  // [player][pawn], as the game keeps them: HomePosition, a track square or
  // FinishedPosition.
  std::array<std::array<int, kPawnsPerPlayer + 1>, kPlayers + 1> pawns{};
};

// A move is a pawn number 1-4 to move along the track, or kEnter to bring a
// pawn from home onto the entry square.
inline constexpr int kEnter = 0;

// The moves a throw of `die` allows the mover: entering only when `mayEnter`
// (the six menu offers it), and no move onto one of the mover's own pawns,
// which the game would refuse.
std::vector<int> AllowedMoves(const Position& position, int die, bool mayEnter);

// The move a computer player of `level` makes, one of the allowed moves (there
// is always at least one where the game asks).
int ChooseMove(const Position& position, int die, bool mayEnter, Level level);

}  // namespace kegel

#pragma once

#include <vector>

#include "game/board_geometry.h"
#include "game/game_state.h"

namespace kegel {

// One pawn of one player.
struct PawnOf {
  int player = 0;
  int pawn = 0;
  bool operator==(const PawnOf&) const = default;
};

// What moving the current player's ChosenPawn by DieValue comes to.
struct Landing {
  enum class Kind {
    kTrack,    // it lands on `square` and sends `beaten` home
    kGoal,     // the throw passes its player's last square: it walks to that
               // square (`square`) and is finished, beating nobody
    kRefused,  // an own pawn stands on `square`, where it would land: nothing moves
  };
  Kind kind = Kind::kRefused;
  int square = 0;
  std::vector<PawnOf> beaten;
  bool operator==(const Landing&) const = default;
};

// The move rule, from the game state and the last squares alone.
Landing LandingOf(const GameState& game, const BoardGeometry& board);

// The pawns of the other players in the game that stand on `square`, player
// by player and pawn by pawn: those a pawn of the current player arriving
// there sends home.
std::vector<PawnOf> PawnsBeatenOn(const GameState& game, int square);

}  // namespace kegel

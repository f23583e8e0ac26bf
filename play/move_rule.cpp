/*
 * Decides what a throw does without changing the game: LandingOf tests for the goal, then for an
 * own pawn in the way, and otherwise lists the pawns beaten.
 */
#include "play/move_rule.h"

namespace kegel {
namespace {

bool OwnPawnOn(const GameState& game, int square) {
  const int player = game.CurrentPlayer;
  for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
    // The chosen pawn is skipped because it is the one leaving its square.
    if (pawn != game.ChosenPawn && game.PawnPosition[player][pawn] == square) return true;
  }
  return false;
}

}  // namespace

Landing LandingOf(const GameState& game, const BoardGeometry& board) {
  const int player = game.CurrentPlayer;
  const int position = game.PawnPosition[player][game.ChosenPawn];
  const int last = board.LastSquare[player];
  // Player 1's last square is 40, so its pawns never wrap; the others' pawns
  // above their last square have yet to pass square 40.
  if (position + game.DieValue > last && position <= last) {
    // With last square 40, a pawn on 38 finishes with a 3 but with a 2 lands on 40 and stays on
    // the track. An own pawn on the last square does not stop a finish, as this comes first.
    return {Landing::Kind::kGoal, last, {}};
  }
  const int square = SquareAhead(position, game.DieValue);
  if (OwnPawnOn(game, square)) return {Landing::Kind::kRefused, square, {}};
  return {Landing::Kind::kTrack, square, PawnsBeatenOn(game, square)};
}

std::vector<PawnOf> PawnsBeatenOn(const GameState& game, int square) {
  std::vector<PawnOf> beaten;
  for (int player = 1; player <= game.PlayerCount; ++player) {
    if (player == game.CurrentPlayer) continue;
    for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
      if (game.PawnPosition[player][pawn] == square) beaten.push_back({player, pawn});
    }
  }
  return beaten;
}

}  // namespace kegel

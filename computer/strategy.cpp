// How a computer player chooses its move.  The easy player takes any allowed
// move.  The good player goes down a list of rules and takes the first that
// applies; where several moves fit a rule, the pawn that has come furthest
// goes first:
//
//   1. Beat an opponent's pawn, the one that has come furthest.
//   2. Bring a pawn home to its goal: nothing can beat it any more.
//   3. Enter a pawn on a six: more pawns in the race.
//   4. Flee: move a pawn that an opponent can reach to where none can.
//   5. Move safely: a pawn to where no opponent can reach it.
//   6. Otherwise the pawn that has come furthest.
//
// "Reach" is one throw away: an opponent's pawn on the track one to six
// squares behind (unless that throw would take it into its goal), or an
// opponent's entry square while that opponent has pawns at home.
#include "computer/strategy.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "game/board_geometry.h"

namespace kegel {
namespace {

int LastSquare(int player) {
  static const BoardGeometry board = [] {
    BoardGeometry geometry;
    LoadGeometry(geometry);
    return geometry;
  }();
  return board.LastSquare[player];
}

// A throw of `die` takes a pawn on `square` past its player's last square.
bool Finishes(int player, int square, int die) {
  const int last = LastSquare(player);
  return square <= last && square + die > last;
}

// Squares travelled since the entry square, 0-39.
int Progress(int player, int square) {
  return (square - EntrySquare(player) + kTrackSquares) % kTrackSquares;
}

bool HasPawnAt(const Position& position, int player, int square) {
  const auto& pawns = position.pawns[player];
  return std::find(pawns.begin() + 1, pawns.end(), square) != pawns.end();
}

// Some opponent of `player` can land on `square` with its next throw.
bool Reachable(const Position& position, int player, int square) {
  for (int opponent = 1; opponent <= position.players; ++opponent) {
    if (opponent == player) continue;
    if (square == EntrySquare(opponent) && HasPawnAt(position, opponent, HomePosition)) {
      return true;
    }
    for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
      const int from = position.pawns[opponent][pawn];
      if (!OnTrack(from)) continue;
      for (int die = 1; die <= 6; ++die) {
        if (!Finishes(opponent, from, die) && SquareAhead(from, die) == square) return true;
      }
    }
  }
  return false;
}

// What one allowed move does.
struct Outcome {
  int move = kEnter;
  int progress = 0;          // of the moving pawn before the move
  int landing = 0;           // the square it lands on, 0 when it finishes
  int beatenProgress = -1;   // how far the beaten pawn had come, -1 for none
  bool threatened = false;   // the moving pawn could be beaten where it stands
  bool safeLanding = false;  // no opponent can reach where it lands
};

Outcome Foresee(const Position& position, int die, int move) {
  const int mover = position.mover;
  Outcome outcome;
  outcome.move = move;
  Position after = position;
  if (move == kEnter) {
    outcome.landing = EntrySquare(mover);
    auto& pawns = after.pawns[mover];
    *std::find(pawns.begin() + 1, pawns.end(), HomePosition) = outcome.landing;
  } else {
    const int from = position.pawns[mover][move];
    outcome.progress = Progress(mover, from);
    outcome.threatened = Reachable(position, mover, from);
    outcome.landing = Finishes(mover, from, die) ? 0 : SquareAhead(from, die);
    after.pawns[mover][move] = outcome.landing == 0 ? FinishedPosition : outcome.landing;
  }
  if (outcome.landing == 0) return outcome;
  for (int player = 1; player <= position.players; ++player) {
    if (player == mover) continue;
    for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
      if (position.pawns[player][pawn] != outcome.landing) continue;
      outcome.beatenProgress = Progress(player, outcome.landing);
      after.pawns[player][pawn] = HomePosition;
    }
  }
  outcome.safeLanding = !Reachable(after, mover, outcome.landing);
  return outcome;
}

int ChooseGood(const Position& position, int die, const std::vector<int>& moves) {
  std::vector<Outcome> outcomes;
  for (int move : moves) outcomes.push_back(Foresee(position, die, move));
  // Furthest first; the beaten pawn's progress decides among captures.
  std::stable_sort(outcomes.begin(), outcomes.end(), [](const Outcome& a, const Outcome& b) {
    if (a.beatenProgress != b.beatenProgress) return a.beatenProgress > b.beatenProgress;
    return a.progress > b.progress;
  });
  const std::function<bool(const Outcome&)> rules[] = {
      [](const Outcome& o) { return o.beatenProgress >= 0; },
      [](const Outcome& o) { return o.landing == 0; },
      [](const Outcome& o) { return o.move == kEnter; },
      [](const Outcome& o) { return o.threatened && o.safeLanding; },
      [](const Outcome& o) { return o.safeLanding; },
  };
  for (const auto& rule : rules) {
    const auto fit = std::find_if(outcomes.begin(), outcomes.end(), rule);
    if (fit != outcomes.end()) return fit->move;
  }
  const auto furthest = std::find_if(outcomes.begin(), outcomes.end(),
                                     [](const Outcome& o) { return o.move != kEnter; });
  return furthest != outcomes.end() ? furthest->move : outcomes.front().move;
}

// Any allowed move, picked by a digest of the position and the throw, so the
// same game goes the same way every time.
int ChooseEasy(const Position& position, int die, const std::vector<int>& moves) {
  std::uint64_t hash = 14695981039346656037ULL;
  auto mix = [&hash](int value) {
    hash ^= static_cast<std::uint64_t>(value);
    hash *= 1099511628211ULL;
  };
  mix(position.mover);
  mix(die);
  for (const auto& pawns : position.pawns) {
    for (int square : pawns) mix(square);
  }
  return moves[hash % moves.size()];
}

}  // namespace

std::vector<int> AllowedMoves(const Position& position, int die, bool mayEnter) {
  const int mover = position.mover;
  std::vector<int> moves;
  if (mayEnter && die == 6 && HasPawnAt(position, mover, HomePosition) &&
      !HasPawnAt(position, mover, EntrySquare(mover))) {
    moves.push_back(kEnter);
  }
  for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
    const int from = position.pawns[mover][pawn];
    if (!OnTrack(from)) continue;
    if (Finishes(mover, from, die) || !HasPawnAt(position, mover, SquareAhead(from, die))) {
      moves.push_back(pawn);
    }
  }
  return moves;
}

int ChooseMove(const Position& position, int die, bool mayEnter, Level level) {
  const std::vector<int> moves = AllowedMoves(position, die, mayEnter);
  if (moves.empty()) return kEnter;
  return level == Level::kGood ? ChooseGood(position, die, moves)
                               : ChooseEasy(position, die, moves);
}

}  // namespace kegel

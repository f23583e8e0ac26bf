#pragma once

#include <array>
#include <optional>

#include "pc/asking.h"

namespace kegel {

// Where every pawn stands, followed from the game's events alone: 0 at home,
// 1 to 40 on the track, 100 finished.  It knows the track's few rules that
// tell where a throw would take a pawn.
class PawnPlaces {
 public:
  static constexpr int kHome = 0;
  static constexpr int kFinished = 100;
  static constexpr int kSeats = 4;
  static constexpr int kPawns = 4;

  // A new game: every pawn at home.
  void NewGame() { places_ = {}; }
  void Apply(const GameEvent& event);

  int At(int seat, int pawn) const;
  bool OnTrack(int seat, int pawn) const;
  // Where a throw of `value` takes the pawn (a square, or kFinished); none
  // when another pawn of the same seat holds that square, so the move is
  // refused.
  std::optional<int> Landing(int seat, int pawn, int value) const;

  // The square where a seat's pawns come into play, and the last square
  // before its goal.
  static int EntrySquare(int seat) { return 10 * (seat - 1) + 1; }
  static int LastSquare(int seat) { return seat == 1 ? 40 : 10 * (seat - 1); }

 private:
  int& Place(int seat, int pawn);

  std::array<std::array<int, kPawns>, kSeats> places_{};
};

}  // namespace kegel

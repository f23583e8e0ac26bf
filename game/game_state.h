#pragma once

#include <array>
#include <string>

namespace kegel {

inline constexpr int kPlayers = 4;
inline constexpr int kPawnsPerPlayer = 4;
inline constexpr int kTrackSquares = 40;

// Pawn positions besides the track squares 1 to 40.
inline constexpr int HomePosition = 0;
inline constexpr int FinishedPosition = 100;

// Everything one game knows.  Players and pawns are numbered from 1; index 0
// of every table is unused.
struct GameState {
  int PlayerCount = 0;
  std::array<std::string, kPlayers + 1> PlayerName{};  // code page 437
  std::array<int, kPlayers + 1> HomeCount{};
  std::array<int, kPlayers + 1> FinishedCount{};
  // [player][pawn]: HomePosition, a track square 1-40 or FinishedPosition.
  std::array<std::array<int, kPawnsPerPlayer + 1>, kPlayers + 1> PawnPosition{};
  int CurrentPlayer = 0;
  int DieValue = 0;
  int ChosenPawn = 0;
};

// A pawn stands on the track when it is neither at home nor finished.
inline bool OnTrack(int position) {
  return position != HomePosition && position != FinishedPosition;
}

}  // namespace kegel

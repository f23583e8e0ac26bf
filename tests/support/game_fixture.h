#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/program_context.h"
#include "tests/support/test_support.h"

namespace kegel::testing {

// The pawn positions of players 1 to 4, pawns 1 to 4.
using Board = std::array<std::array<int, 4>, 4>;

// Puts every pawn where `board` says, with home and finished counts to match.
void PlacePawns(GameState& state, const Board& board);

// A program context on a test machine with the text screen selected and the
// shipped colour file in its game directory, for driving the game's routines
// directly.
struct GameFixture {
  explicit GameFixture(Adapter adapter = Adapter::kVga);

  // Runs player setup for `players` players with the default names.
  void SetUpPlayers(int players);
  // Queues each character of `text` as a key.
  void Type(const std::string& text);

  std::string Row(int row) const { return test.Row(row); }
  std::uint8_t Attribute(int row, int column) const;
  // The code page 437 character of a cell.
  char At(int row, int column) const;

  TestMachine test;
  ProgramContext context;
};

}  // namespace kegel::testing

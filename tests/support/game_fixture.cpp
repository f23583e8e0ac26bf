/*
 * Puts a program context on a test machine, so that a test can queue keys, run the game's routines
 * directly and read back what they left on the text screen. Rows and columns count from 1 here, as
 * do players and pawns in the game state.
 */
#include "tests/support/game_fixture.h"

#include "play/player_setup.h"

namespace kegel::testing {

GameFixture::GameFixture(Adapter adapter) : test(adapter), context(test.machine) {
  std::filesystem::copy_file(ShippedData() / "KLEUR", test.directory / "KLEUR");
  context.DisplayKind = adapter == Adapter::kVga ? 1 : 2;
  test.machine.SelectScreenMode(0);
}

void GameFixture::SetUpPlayers(int players) {
  // The keys are queued before setup runs: first the player count, then one Enter per player to
  // accept the default name.
  Type(std::to_string(players));
  for (int player = 1; player <= players; ++player) Type("\r");
  RunPlayerSetup(context);
}

void GameFixture::Type(const std::string& text) {
  for (char c : text) test.machine.Keys().Push(std::string(1, c));
}

std::uint8_t GameFixture::Attribute(int row, int column) const {
  VideoFrame frame;
  test.machine.Screen().Snapshot(frame);
  // The cells lie row after row from index 0: row 2, column 3 is at kTextColumns + 2.
  return frame.cells[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)].attr;
}

char GameFixture::At(int row, int column) const {
  return static_cast<char>(test.machine.ReadCharacter(row, column));
}

void PlacePawns(GameState& state, const Board& board) {
  for (int player = 1; player <= 4; ++player) {
    state.HomeCount[player] = state.FinishedCount[player] = 0;
    for (int pawn = 1; pawn <= 4; ++pawn) {
      const int position = board[player - 1][pawn - 1];
      state.PawnPosition[player][pawn] = position;
      state.HomeCount[player] += position == HomePosition ? 1 : 0;
      state.FinishedCount[player] += position == FinishedPosition ? 1 : 0;
    }
  }
}

}  // namespace kegel::testing

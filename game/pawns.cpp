/*
 * Puts the pawns and the board marks beneath them on the screen, turning stored positions into
 * cells through the board geometry. Drawing a pawn leaves its former cell alone, so after a move
 * the old digit stays until ClearHomeBlock or DrawTrackMark overwrites it.
 */
#include "game/pawns.h"

#include "game/board.h"

namespace kegel {

std::string PawnDigit(int pawn) {
  // Gives a digit for 0 to 9 only: 3 becomes "3", but 10 would become a colon.
  return std::string(1, static_cast<char>('0' + pawn));
}

void DrawPawns(ProgramContext& context) {
  Machine& machine = context.machine;
  const GameState& game = context.game;
  const BoardGeometry& board = context.board;
  for (int player = 1; player <= game.PlayerCount; ++player) {
    for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
      machine.SetColours(context.colours.PawnForeground[player],
                         context.colours.PawnBackground[player]);
      const int position = game.PawnPosition[player][pawn];
      // Home is 0 and finished 100; any other value, such as 17, is taken as a track square.
      const ScreenCell cell = position == HomePosition       ? HomeSpot(board, player, pawn)
                              : position == FinishedPosition ? GoalSquare(board, player, pawn)
                                                             : TrackCell(board, position);
      PrintAt(machine, cell, PawnDigit(pawn));
    }
  }
  UseTextColours(context);
}

void ClearHomeBlock(ProgramContext& context) {
  Machine& machine = context.machine;
  const ScreenCell origin = HomeOrigin(context.game.CurrentPlayer);
  machine.SetColours(context.colours.BoardForeground, context.colours.BoardBackground);
  // HomeOrigin gets only the player, so the board's offset is added to the column here.
  for (int row = origin.row; row <= origin.row + 2; ++row) {
    PrintAt(machine, {row, origin.column + context.board.BoardLeft}, "      ");
  }
  UseTextColours(context);
}

void DrawTrackMark(ProgramContext& context, int square) {
  Machine& machine = context.machine;
  machine.SetColours(context.colours.BoardForeground, context.colours.BoardBackground);
  PrintAt(machine, TrackCell(context.board, square), "o");
}

}  // namespace kegel

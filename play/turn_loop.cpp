#include "play/turn_loop.h"

#include "game/board.h"
#include "game/pawns.h"
#include "play/wait_key.h"

namespace kegel {

void ClearPanel(ProgramContext& context, int firstRow) {
  Machine& machine = context.machine;
  UseTextColours(context);
  for (int row = firstRow; row <= kTextRows; ++row) {
    machine.MoveCursor(row, 1);
    machine.PrintBlanks(context.board.BoardLeft);
  }
}

void StartTurn(ProgramContext& context) {
  Machine& machine = context.machine;
  const GameState& game = context.game;
  const int player = game.CurrentPlayer;
  ClearPanel(context, 1);
  machine.MoveCursor(1, 1);
  machine.Print(game.PlayerName[player]);
  machine.PrintLine(" is aan de beurt");
  machine.PrintLine("en heeft");
  machine.PrintNumber(game.HomeCount[player]);
  machine.PrintLine("pionnen thuis staan");
  machine.PrintNumber(game.FinishedCount[player]);
  machine.PrintLine("pionnen zijn binnen");
  UseTextColours(context);
  DrawPawns(context);
  machine.MoveCursor(6, 1);
  machine.EndLine();
  machine.PrintLine("Druk op een toets");
  machine.PrintLine("om te gooien");
  WaitKey(context);
}

}  // namespace kegel

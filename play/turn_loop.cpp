/*
 * Runs the game as a loop of turns: StartTurn shows the state and waits, PlayGame throws the die,
 * and PlayThrow plays the result and says who throws next. The steps pass their data through the
 * game state: DieValue and CurrentPlayer go into PlayThrow, and ChosenPawn goes from ChoosePawn to
 * MovePawn. The key waits can also leave the loop by an exception when the players quit.
 */
#include "play/turn_loop.h"

#include <vector>

#include "game/board.h"
#include "game/die.h"
#include "game/pawns.h"
#include "pc/text/number_text.h"
#include "play/move.h"
#include "play/six.h"
#include "play/wait_key.h"
#include "play/win.h"
#include "settings/colour_settings.h"

namespace kegel {
namespace {

// Lets the player choose one of the pawns on the track, without a question
// when there is only one.
void ChoosePawn(ProgramContext& context) {
  Machine& machine = context.machine;
  GameState& game = context.game;
  const auto& positions = game.PawnPosition[game.CurrentPlayer];
  // Needs at least one pawn on the track, since without one no answer could end this loop.
  // PlayThrow calls it only when that holds.
  for (;;) {
    std::vector<int> onTrack;
    for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
      if (OnTrack(positions[pawn])) onTrack.push_back(pawn);
    }
    machine.MoveCursor(11, 1);
    int chosen = 0;
    if (onTrack.size() == 1) {
      chosen = onTrack.front();
    } else {
      machine.PrintLine("Welke pion verplaats je?");
      for (int pawn : onTrack) {
        // The row follows the pawn's number, not its place in the list: pawn 3 stands on row 14
        // even when pawns 1 and 2 are not shown.
        machine.MoveCursor(11 + pawn, 1);
        machine.PrintNumber(pawn);
        machine.Print(" Pion");
        machine.PrintNumber(pawn);
        machine.EndLine();
      }
      std::vector<std::string> offered;
      for (int pawn : onTrack) offered.push_back(std::to_string(pawn));
      double key = 0;
      // Keys that were not offered come back too. This range test keeps the index into the
      // positions valid, but it lets through a pawn at home or finished, which the OnTrack test
      // below turns away.
      do {
        WaitKey(context, {QuestionKind::kPawn, game.CurrentPlayer, offered});
        key = TextToNumber(context.LastKey);
      } while (key < 1 || key > kPawnsPerPlayer);
      chosen = static_cast<int>(key);
    }
    // A pawn at home or finished cannot move: the choice starts again.
    if (OnTrack(positions[chosen])) {
      game.ChosenPawn = chosen;
      return;
    }
  }
}

void ChooseAndMovePawn(ProgramContext& context) {
  do {
    ChoosePawn(context);
  } while (MovePawn(context) == MoveResult::kRefused);
}

ThrowEnd EndOfThrow(ProgramContext& context) {
  const GameState& game = context.game;
  // The win is tested before the six, so a six that brings in the last pawn ends the game instead
  // of giving another throw.
  if (game.FinishedCount[game.CurrentPlayer] == kPawnsPerPlayer) return ThrowEnd::kWon;
  if (game.DieValue != 6) return ThrowEnd::kPassTurn;
  Machine& machine = context.machine;
  machine.MoveCursor(18, 1);
  machine.EndLine();
  machine.PrintLine("Je hebt 6 gegooid dus");
  machine.PrintLine("je mag nog een keer");
  WaitKey(context, TurnPause(game));
  return ThrowEnd::kThrowAgain;
}

}  // namespace

void PlayGame(ProgramContext& context) {
  GameState& game = context.game;
  for (;;) {
    StartTurn(context);
    // The random number is below 1, so the result runs from 1 to 6: 0.5 gives 3 + 1 = 4, and 0.99
    // gives 5 + 1 = 6.
    game.DieValue = 1 + static_cast<int>(WholePart(6 * context.machine.RandomNumber()));
    context.machine.Tell({EventKind::kThrow, game.CurrentPlayer, 0, game.DieValue});
    switch (PlayThrow(context)) {
      case ThrowEnd::kWon:
        PlayWin(context);
        return;
      case ThrowEnd::kPassTurn:
        // Wraps round after the last player: with three players, 1 % 3 + 1 is 2 and 3 % 3 + 1 is
        // 1. After kThrowAgain the number stays, so the same player starts another turn.
        game.CurrentPlayer = game.CurrentPlayer % game.PlayerCount + 1;
        break;
      case ThrowEnd::kThrowAgain:
        break;
    }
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
  WaitKey(context, {QuestionKind::kThrow, player, {"k", "K"}, true});
  // When the settings close, StartTurn returns and the die is thrown without a second prompt.
  if (context.LastKey == "k" || context.LastKey == "K") ShowColourSettings(context);
}

ThrowEnd PlayThrow(ProgramContext& context) {
  Machine& machine = context.machine;
  GameState& game = context.game;
  const int player = game.CurrentPlayer;
  DrawDie(context);
  machine.MoveCursor(10, 1);
  machine.Print("Je gooide");
  machine.PrintNumber(game.DieValue);
  machine.EndLine();
  if (game.DieValue == 6) machine.PlayNotes("L29O4defef>cdede");
  // This must come before the test for an empty track below. A player with no pawn on the track
  // would otherwise lose the turn on a six instead of entering a pawn.
  if (game.DieValue == 6 && game.HomeCount[player] > 0) {
    if (HandleSix(context) == SixOutcome::kEntered) return EndOfThrow(context);
    ChooseAndMovePawn(context);
    return EndOfThrow(context);
  }
  // No pawn is on the track, as on a first throw of 3 with every pawn still at home, so the turn
  // passes without a move.
  if (game.HomeCount[player] + game.FinishedCount[player] == kPawnsPerPlayer) {
    machine.PrintLine("Jammer, maar helaas!!!");
    machine.PlayNotes("O2L13fed#7c");
    WaitKey(context, TurnPause(game));
    return ThrowEnd::kPassTurn;
  }
  ChooseAndMovePawn(context);
  return EndOfThrow(context);
}

}  // namespace kegel

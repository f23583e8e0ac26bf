/*
 * Settles what a six does while the player has a pawn at home. HandleSix either leaves the move to
 * the caller or has EnterPawn carry out the whole entry, including the capture, so after kEntered
 * no further pawn is to be moved. The caller must make sure that a pawn is at home.
 */
#include "play/six.h"

#include "game/board.h"
#include "game/pawns.h"
#include "play/move.h"
#include "play/wait_key.h"

namespace kegel {
namespace {

// The choice between entering a pawn and moving one, from row 11.
void SixMenu(Machine& machine) {
  machine.MoveCursor(11, 1);
  machine.PrintLine("Wat doe je");
  machine.PrintLine("1. Een pion die thuis staat");
  machine.PrintLine("   in het spel brengen");
  machine.PrintLine("2. Een pion in het veld");
  machine.PrintLine("   verplaatsen");
}

// The rising fanfare of a forced entry.
void EntryFanfare(Machine& machine) {
  // Plays 99 pairs, from 40 and 140 Hz up to 2000 and 2100 Hz, about 20 clock ticks in all.
  for (int frequency = 40; frequency <= 2000; frequency += 20) {
    machine.Tone(frequency, 0.1);
    machine.Tone(frequency + 100, 0.1);
  }
}

void EnterPawn(ProgramContext& context) {
  GameState& game = context.game;
  const int player = game.CurrentPlayer;
  // The count and the position must change together. The search below has no upper limit and
  // relies on HomeCount to promise a pawn at home.
  --game.HomeCount[player];
  int pawn = 1;
  while (game.PawnPosition[player][pawn] != HomePosition) ++pawn;
  game.PawnPosition[player][pawn] = EntrySquare(player);
  game.ChosenPawn = pawn;
  context.machine.Tell({EventKind::kEntry, player, pawn});
  ClearPanel(context, 10);
  ClearHomeBlock(context);
  DrawPawns(context);
  context.machine.PlayNotes("O4L7d#");
  // An opponent on the entry square is beaten at once, reported from row 15.
  context.machine.MoveCursor(15, 1);
  // HandleSix has already ruled out an own pawn on this square, so the pawn just entered is the
  // player's only one here.
  CaptureCheck(context, PawnsBeatenOn(game, EntrySquare(player)));
}

}  // namespace

SixOutcome HandleSix(ProgramContext& context) {
  const GameState& game = context.game;
  const int player = game.CurrentPlayer;
  for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
    if (game.PawnPosition[player][pawn] == EntrySquare(player)) return SixOutcome::kChoosePawn;
  }
  Machine& machine = context.machine;
  // Home and finished pawns together make up the full set, so none is on the track and there is no
  // choice to offer.
  if (game.HomeCount[player] + game.FinishedCount[player] == kPawnsPerPlayer) {
    machine.MoveCursor(11, 1);
    machine.PrintLine("Hoppa!!!");
    EntryFanfare(machine);
    EnterPawn(context);
    return SixOutcome::kEntered;
  }
  SixMenu(machine);
  for (;;) {
    WaitKey(context, {QuestionKind::kSix, player, {"1", "2"}});
    if (context.LastKey == "1") {
      EnterPawn(context);
      return SixOutcome::kEntered;
    }
    if (context.LastKey == "2") {
      // ChoosePawn writes its question from row 11 as well, where the menu still stands.
      ClearPanel(context, 10);
      return SixOutcome::kChoosePawn;
    }
  }
}

}  // namespace kegel

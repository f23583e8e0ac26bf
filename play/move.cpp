/*
 * Carries out a throw on the board and the screen. MovePawn takes the verdict of LandingOf and
 * either finishes the pawn, refuses the move or walks the pawn along the track and then sends
 * beaten pawns home. The steps share the game state and the text cursor through the context, and
 * the pawn's new position is stored before its walk is drawn.
 */
#include "play/move.h"

#include "game/board.h"
#include "game/pawns.h"
#include "play/wait_key.h"

namespace kegel {
namespace {

void UseBoardColours(ProgramContext& context) {
  context.machine.SetColours(context.colours.BoardForeground, context.colours.BoardBackground);
}

void UsePawnColours(ProgramContext& context, int player) {
  context.machine.SetColours(context.colours.PawnForeground[player],
                             context.colours.PawnBackground[player]);
}

// Puts back what a square shows once the walking pawn has passed: the first
// pawn standing there, or the track mark.
void RestoreSquare(ProgramContext& context, int square) {
  const GameState& game = context.game;
  UseBoardColours(context);
  for (int player = 1; player <= kPlayers; ++player) {
    for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
      // On the last step the walking pawn itself is found here, as its position is already the
      // landing square, unless a pawn earlier in this order stands there too.
      if (game.PawnPosition[player][pawn] == square) {
        UsePawnColours(context, player);
        PrintAt(context.machine, TrackCell(context.board, square), PawnDigit(pawn));
        return;
      }
    }
  }
  PrintAt(context.machine, TrackCell(context.board, square), "o");
}

// Shows the chosen pawn stepping over the last `steps` squares up to its
// position, one step per walking tune, restoring each square behind it.
void WalkPawn(ProgramContext& context, int steps) {
  const GameState& game = context.game;
  const int player = game.CurrentPlayer;
  const int position = game.PawnPosition[player][game.ChosenPawn];
  // Counts back from the stored destination, so the caller must set the position first. On a track
  // of 40 squares, 5 steps ending on 3 show 39, 40, 1, 2 and 3.
  for (int behind = steps - 1; behind >= 0; --behind) {
    UsePawnColours(context, player);
    int square = position - behind;
    if (square < 1) square += kTrackSquares;
    PrintAt(context.machine, TrackCell(context.board, square), PawnDigit(game.ChosenPawn));
    // The walking tune is the only pause between two steps.
    context.machine.PlayNotes("O4L10d#<f>");
    RestoreSquare(context, square);
  }
}

// Tones from 800 Hz down to 39 Hz.
void CaptureSweep(Machine& machine) {
  for (int frequency = 800; frequency >= 39; --frequency) machine.Tone(frequency, 0.065);
}

// Walks the pawn to its player's last square and out of the track.  A
// finishing pawn captures nothing.
void Finish(ProgramContext& context, int last) {
  Machine& machine = context.machine;
  GameState& game = context.game;
  const int player = game.CurrentPlayer;
  const int pawn = game.ChosenPawn;
  int& position = game.PawnPosition[player][pawn];
  DrawTrackMark(context, position);
  // Only the squares up to the last one are walked, and the rest of the throw is dropped: from 38
  // with last square 40, a throw of 5 walks 2. A pawn already on its last square takes no steps.
  const int steps = last - position;
  position = last;
  WalkPawn(context, steps);
  // The walk leaves the pawn drawn on its last square, because it still stood there in the game
  // state; this takes it off.
  DrawTrackMark(context, last);
  UseTextColours(context);
  machine.MoveCursor(15, 1);
  machine.Print("Pion");
  machine.PrintNumber(pawn);
  machine.PrintLine("is binnen!!");
  // Set before DrawPawns, so that the redraw works from the finished position.
  position = FinishedPosition;
  machine.Tell({EventKind::kHome, player, pawn});
  DrawPawns(context);
  machine.PlayNotes("O4l6cl5f#");
  WaitKey(context, TurnPause(context.game));
  ++game.FinishedCount[player];
}

void Refuse(ProgramContext& context) {
  Machine& machine = context.machine;
  machine.MoveCursor(16, 1);
  machine.PrintLine("Dat kan niet, daar");
  machine.Print("staat er al een van jou");
  WaitKey(context, TurnPause(context.game));
  machine.MoveCursor(std::nullopt, 1);
  // The 29 blanks cover the longer message line, which has 23 characters.
  machine.PrintBlanks(29);
  machine.MoveCursor(16, 1);
  machine.PrintBlanks(29);
}

}  // namespace

MoveResult MovePawn(ProgramContext& context) {
  Machine& machine = context.machine;
  GameState& game = context.game;
  const int player = game.CurrentPlayer;
  const int pawn = game.ChosenPawn;
  // Decided before anything changes, since the rule needs the pawn's old position. The beaten list
  // stays valid through the walk, which moves no other pawn.
  const Landing landing = LandingOf(game, context.board);
  switch (landing.kind) {
    case Landing::Kind::kGoal:
      Finish(context, landing.square);
      return MoveResult::kMoved;
    case Landing::Kind::kRefused:
      Refuse(context);
      return MoveResult::kRefused;
    case Landing::Kind::kTrack:
      break;
  }
  const int from = game.PawnPosition[player][pawn];
  DrawTrackMark(context, from);
  UseTextColours(context);
  // WalkPawn reads the destination from here, so this must come before it; `from` keeps the old
  // square for the event.
  game.PawnPosition[player][pawn] = landing.square;
  machine.Tell({EventKind::kMove, player, pawn, 0, from, landing.square});
  WalkPawn(context, game.DieValue);
  UseTextColours(context);
  DrawPawns(context);
  machine.MoveCursor(16, 1);
  machine.Print("Pion");
  machine.PrintNumber(pawn);
  machine.PrintLine("verzet");
  WaitKey(context, TurnPause(context.game));
  CaptureCheck(context, landing.beaten);
  return MoveResult::kMoved;
}

void CaptureCheck(ProgramContext& context, const std::vector<PawnOf>& beaten) {
  Machine& machine = context.machine;
  GameState& game = context.game;
  // With nobody beaten, nothing is printed and no key is awaited.
  for (const auto& [player, pawn] : beaten) {
    machine.Print("Pion");
    machine.PrintNumber(pawn);
    machine.Print("van ");
    machine.PrintLine(game.PlayerName[player]);
    machine.PrintLine("ligt eruit!!");
    // The home count and the position change together, before the event is told, so observers of
    // the event find the capture complete.
    ++game.HomeCount[player];
    game.PawnPosition[player][pawn] = HomePosition;
    machine.Tell({EventKind::kCapture, game.CurrentPlayer, game.ChosenPawn, 0, 0, 0, player, pawn});
    CaptureSweep(machine);
    WaitKey(context, TurnPause(context.game));
  }
}

}  // namespace kegel

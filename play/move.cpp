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

bool OwnPawnOn(const GameState& game, int square) {
  const int player = game.CurrentPlayer;
  for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
    if (pawn != game.ChosenPawn && game.PawnPosition[player][pawn] == square) return true;
  }
  return false;
}

// Walks the pawn to its player's last square and out of the track.  A
// finishing pawn captures nothing.
void Finish(ProgramContext& context) {
  Machine& machine = context.machine;
  GameState& game = context.game;
  const int player = game.CurrentPlayer;
  const int pawn = game.ChosenPawn;
  int& position = game.PawnPosition[player][pawn];
  const int last = context.board.LastSquare[player];
  DrawTrackMark(context, position);
  const int steps = last - position;
  position = last;
  WalkPawn(context, steps);
  DrawTrackMark(context, last);
  UseTextColours(context);
  machine.MoveCursor(15, 1);
  machine.Print("Pion");
  machine.PrintNumber(pawn);
  machine.PrintLine("is binnen!!");
  position = FinishedPosition;
  DrawPawns(context);
  machine.PlayNotes("O4l6cl5f#");
  WaitKey(context);
  ++game.FinishedCount[player];
}

void Refuse(ProgramContext& context) {
  Machine& machine = context.machine;
  machine.MoveCursor(16, 1);
  machine.PrintLine("Dat kan niet, daar");
  machine.Print("staat er al een van jou");
  WaitKey(context);
  machine.MoveCursor(std::nullopt, 1);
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
  const int position = game.PawnPosition[player][pawn];
  const int last = context.board.LastSquare[player];
  // Player 1's last square is 40, so its pawns never wrap; the others' pawns
  // above their last square have yet to pass square 40.
  if (position + game.DieValue > last && position <= last) {
    Finish(context);
    return MoveResult::kMoved;
  }
  const int landing = SquareAhead(position, game.DieValue);
  if (OwnPawnOn(game, landing)) {
    Refuse(context);
    return MoveResult::kRefused;
  }
  DrawTrackMark(context, position);
  UseTextColours(context);
  game.PawnPosition[player][pawn] = landing;
  WalkPawn(context, game.DieValue);
  UseTextColours(context);
  DrawPawns(context);
  machine.MoveCursor(16, 1);
  machine.Print("Pion");
  machine.PrintNumber(pawn);
  machine.PrintLine("verzet");
  WaitKey(context);
  CaptureCheck(context);
  return MoveResult::kMoved;
}

void CaptureCheck(ProgramContext& context) {
  Machine& machine = context.machine;
  GameState& game = context.game;
  const int mover = game.CurrentPlayer;
  const int square = game.PawnPosition[mover][game.ChosenPawn];
  for (int player = 1; player <= game.PlayerCount; ++player) {
    if (player == mover) continue;
    for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
      if (game.PawnPosition[player][pawn] != square) continue;
      machine.Print("Pion");
      machine.PrintNumber(pawn);
      machine.Print("van ");
      machine.PrintLine(game.PlayerName[player]);
      machine.PrintLine("ligt eruit!!");
      ++game.HomeCount[player];
      game.PawnPosition[player][pawn] = HomePosition;
      CaptureSweep(machine);
      WaitKey(context);
    }
  }
}

}  // namespace kegel

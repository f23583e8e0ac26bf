/*
 * Paints the die in layers: blanks over the side panel, then the frame with its inside filled,
 * then the pips, and last the return to the text colours. Pips are only ever added, so the
 * refilled inside is what removes those of an earlier throw.
 */
#include "game/die.h"

#include "game/board.h"

namespace kegel {
namespace {

constexpr int kBoxTop = 5;
constexpr int kBoxBottom = 9;

void Pip(Machine& machine, int row, int column) {
  PrintAt(machine, {row, column}, "o");
}

// Draws the pips of one face in the current colours; a value outside 1-6 draws
// none.
void DrawDieFace(Machine& machine, int value) {
  // Higher faces reuse lower ones: 5 draws 1 and 4, and 4 draws 2 plus two pips, giving the centre
  // and four corners.
  switch (value) {
    case 1:
      Pip(machine, 7, 6);
      break;
    case 2:
      Pip(machine, 6, 3);
      Pip(machine, 8, 9);
      break;
    case 3:
      DrawDieFace(machine, 1);
      DrawDieFace(machine, 2);
      break;
    case 4:
      DrawDieFace(machine, 2);
      Pip(machine, 6, 9);
      Pip(machine, 8, 3);
      break;
    case 5:
      DrawDieFace(machine, 1);
      DrawDieFace(machine, 4);
      break;
    case 6:
      DrawDieFace(machine, 4);
      Pip(machine, 7, 9);
      Pip(machine, 7, 3);
      break;
    default:
      break;
  }
}

}  // namespace

void DrawDie(ProgramContext& context) {
  Machine& machine = context.machine;
  // This runs before the dice colours are set, so they stay confined to the box.
  for (int row = kBoxTop; row <= kBoxBottom; ++row) {
    machine.MoveCursor(row, 1);
    machine.PrintBlanks(context.board.BoardLeft);
  }
  machine.SetColours(context.colours.DiceForeground, context.colours.DiceBackground);
  // ╔═════════╗, ║ and ╚═════════╝ in code page 437.
  const std::string across(9, '\xCD');
  PrintAt(machine, {kBoxTop, 1}, "\xC9" + across + "\xBB");
  for (int row = kBoxTop + 1; row < kBoxBottom; ++row) {
    PrintAt(machine, {row, 1}, "\xBA" + std::string(9, ' ') + "\xBA");
  }
  PrintAt(machine, {kBoxBottom, 1}, "\xC8" + across + "\xBC");
  DrawDieFace(machine, context.game.DieValue);
  UseTextColours(context);
}

}  // namespace kegel

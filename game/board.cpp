/*
 * Paints the board on the text screen and blanks the side panel to its left. The board is first
 * printed in one colour pair; the lanes are then recoloured by reading characters back from the
 * screen, so the printing has to come first. Drawing also sets BoardLeft, on which both the
 * board's cell calculations and the width of the panel rest, so a board is drawn before either is
 * used.
 */
#include "game/board.h"

#include <array>
#include <cstddef>
#include <string>

#include "pc/screen/cp437.h"

namespace kegel {
namespace {

constexpr int kFirstBoardColumn = 31;
constexpr int kBoardWidth = 49;
constexpr int kLaneColour = 4;

// Rows 2 to 24, as the players see them.
constexpr std::array<const char*, 23> kBoardLinesUtf8 = {
    " ███████████████████████████████████████████████ ",
    " █  o   o           o   o   o           o   o  █ ",
    " █                    ┌─┴─┐                    █ ",
    " █  o   o           o │ ░ │ o           o   o  █ ",
    " █                    │   │                    █ ",
    " █                  o │ ░ │ o                  █ ",
    " █                    │   │                    █ ",
    " █                  o │ ░ │ o                  █ ",
    " █                    │   │                    █ ",
    " █  o   o   o   o   o │ ░ │ o   o   o   o   o  █ ",
    " █    ┌─────────────┐ └───┘ ┌─────────────┐    █ ",
    " █  o─┤░   ░   ░   ░│       │░   ░   ░   ░├─o  █ ",
    " █    └─────────────┘ ┌───┐ └─────────────┘    █ ",
    " █  o   o   o   o   o │ ░ │ o   o   o   o   o  █ ",
    " █                    │   │                    █ ",
    " █                  o │ ░ │ o                  █ ",
    " █                    │   │                    █ ",
    " █                  o │ ░ │ o                  █ ",
    " █                    │   │                    █ ",
    " █  o   o           o │ ░ │ o           o   o  █ ",
    " █                    └─┬─┘    DWARREL-        █ ",
    " █  o   o           o   o   o  KOTTER   o   o  █ ",
    " ███████████████████████████████████████████████ ",
};

// The lanes are recoloured within these rows and columns; the frame, the word
// below the maker's name and the track marks lie outside or are skipped.
constexpr int kLaneTop = 4;
constexpr int kLaneBottom = 22;
constexpr int kLaneLeft = 35;
constexpr int kLaneRight = 76;

// Changes only colours: a character is read from the screen and printed again in its own cell. The
// lane colour is still current on return, and DrawBoard prints the names in it.
void RecolourLanes(Machine& machine, const ColourScheme& colours) {
  machine.SetColours(kLaneColour, colours.BoardBackground);
  for (int column = kLaneLeft; column <= kLaneRight; ++column) {
    for (int row = kLaneTop; row <= kLaneBottom; ++row) {
      const int code = machine.ReadCharacter(row, column);
      // Skipping 'o' leaves the marks of the track in the board foreground.
      if (code == ' ' || code == 'o') continue;
      PrintAt(machine, {row, column}, std::string(1, static_cast<char>(code)));
    }
  }
}

// Counts one cell per byte: six letters ending at column 76 start at 76 + 1 - 6 = 71.
void PrintNameEndingAt(Machine& machine, int row, int lastColumn, const std::string& name) {
  PrintAt(machine, {row, lastColumn + 1 - static_cast<int>(name.size())}, name);
}

// The board lines in code page 437.
const std::array<std::string, 23>& BoardLines() {
  // Converted once, on the first call. A frame character takes three bytes in UTF-8 but one in
  // code page 437, so a converted line has one byte per cell.
  static const std::array<std::string, 23> lines = [] {
    std::array<std::string, 23> converted;
    for (std::size_t i = 0; i < converted.size(); ++i) {
      converted[i] = Utf8ToCp437(kBoardLinesUtf8[i]).value();
    }
    return converted;
  }();
  return lines;
}

}  // namespace

void DrawBoard(ProgramContext& context) {
  Machine& machine = context.machine;
  const ColourScheme& colours = context.colours;
  const GameState& game = context.game;
  // Board-relative column 1 thus falls on screen column 31.
  context.board.BoardLeft = 30;
  machine.SetColours(colours.BoardForeground, colours.BoardBackground);

  const std::string blankRow(kBoardWidth, ' ');
  PrintAt(machine, {1, kFirstBoardColumn}, blankRow);
  int row = 2;
  for (const std::string& line : BoardLines()) PrintAt(machine, {row++, kFirstBoardColumn}, line);
  // Row 25 is printed without a line end, so nothing scrolls.
  PrintAt(machine, {25, kFirstBoardColumn}, blankRow);

  if (colours.SchemeKind != kMonochromeScheme) {
    RecolourLanes(machine, colours);
  } else {
    machine.SetColours(colours.BoardForeground, colours.BoardBackground);
  }

  // Names printed before the recolouring would come out in two colours: column 34 and any letter
  // 'o' would keep the board foreground.
  PrintAt(machine, {7, 34}, game.PlayerName[2]);
  PrintAt(machine, {19, 34}, game.PlayerName[1]);
  if (game.PlayerCount > 2) PrintNameEndingAt(machine, 7, 76, game.PlayerName[3]);
  if (game.PlayerCount > 3) PrintNameEndingAt(machine, 19, 76, game.PlayerName[4]);
  UseTextColours(context);
}

void UseTextColours(ProgramContext& context) {
  context.machine.SetColours(context.colours.TextForeground, context.colours.TextBackground);
}

// BoardLeft is the number of columns blanked, so while it is still 0 nothing is cleared.
void ClearPanel(ProgramContext& context, int firstRow) {
  Machine& machine = context.machine;
  UseTextColours(context);
  for (int row = firstRow; row <= kTextRows; ++row) {
    machine.MoveCursor(row, 1);
    machine.PrintBlanks(context.board.BoardLeft);
  }
}

}  // namespace kegel

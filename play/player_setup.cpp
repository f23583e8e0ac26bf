/*
 * Prepares a game in one pass: it clears the text screen, asks for the number of players and then
 * each name in turn, stores both in the game state, and ends by drawing the board and telling the
 * machine of the new game. AskPlayerCount and AskName repeat their questions until the answer
 * fits. The count must be stored before the first name is asked, because NameTaken uses it as the
 * limit of its search.
 */
#include "play/player_setup.h"

#include <string>

#include "game/board.h"
#include "pc/text/number_text.h"
#include "play/wait_key.h"
#include "settings/colour_scheme.h"

namespace kegel {
namespace {

constexpr int kSetupForeground = 9;
constexpr int kSetupBackground = 1;
constexpr std::size_t kLongestName = 14;

void ClearInGrey(Machine& machine) {
  machine.SetColours(7, 0);
  machine.ClearScreen();
  machine.SetColours(kSetupForeground, kSetupBackground);
}

// A row painted in the current colours; the line end leaves the cursor two
// rows further down.
void PaintRow(Machine& machine, int row) {
  machine.MoveCursor(row, 1);
  machine.Print(std::string(kTextColumns, ' '));
  machine.EndLine();
}

int AskPlayerCount(ProgramContext& context) {
  Machine& machine = context.machine;
  for (;;) {
    ClearInGrey(machine);
    machine.MoveCursor(1, 1);
    machine.PrintLine("Hoeveel spelers?");
    WaitKey(context, {QuestionKind::kCount, 0, {"2", "3", "4"}});
    // WaitKey returns keys that were not offered too, so the range is tested here; a "1" clears
    // the screen and asks again.
    const double count = TextToNumber(context.LastKey);
    if (count >= 2 && count <= kPlayers) return static_cast<int>(count);
  }
}

// Skips the player's own entry and compares in lower case, so "Anna" and "ANNA" clash.
bool NameTaken(const GameState& game, int player, const std::string& name) {
  const std::string lower = LowerCase(name);
  for (int other = 1; other <= game.PlayerCount; ++other) {
    if (other != player && LowerCase(game.PlayerName[other]) == lower) return true;
  }
  return false;
}

// Asks the player's name on row `player` until it differs from every other
// player's name; an empty answer gives the default name.
std::string AskName(ProgramContext& context, int player) {
  Machine& machine = context.machine;
  for (;;) {
    PaintRow(machine, player);
    machine.MoveCursor(player, 1);
    machine.Print("Speler");
    machine.PrintNumber(player);
    machine.Print(", mag ik je naam even");
    std::string name;
    {
      const Machine::Asked asked = machine.Ask({QuestionKind::kName, player, {}, false, true});
      name = machine.ReadLine();
    }
    // The default name is checked like a typed one: if player 1 is called "speler 2", an empty
    // answer from player 2 brings the question back. The cut comes before the check, so names that
    // differ only after the 14th character count as equal.
    if (name.empty()) name = "Speler " + std::to_string(player);
    name = name.substr(0, kLongestName);
    if (!NameTaken(context.game, player, name)) return name;
  }
}

}  // namespace

void RunPlayerSetup(ProgramContext& context) {
  Machine& machine = context.machine;
  GameState& game = context.game;
  // Setup draws on the text screen, which the title leaves selected.
  if (machine.ScreenMode() != screen_mode::kText) machine.SelectScreenMode(screen_mode::kText);
  machine.SetColours(7, 0, 0);
  machine.ClearScreen();
  machine.SetColours(kSetupForeground, kSetupBackground);
  ApplyColourScheme(context);

  game.PlayerCount = AskPlayerCount(context);
  for (int row = 1; row <= game.PlayerCount; ++row) {
    machine.SetColours(kSetupForeground, kSetupBackground);
    PaintRow(machine, row);
  }
  for (int player = 1; player <= game.PlayerCount; ++player) {
    game.PlayerName[player] = AskName(context, player);
    game.HomeCount[player] = kPawnsPerPlayer;
  }
  game.CurrentPlayer = 1;

  LoadGeometry(context.board);
  machine.Reseed(machine.Clock());

  const ColourScheme& colours = context.colours;
  machine.SetColours(colours.TextForeground, colours.TextBackground, colours.BorderColour);
  machine.ClearScreen();
  DrawBoard(context);
  GameEvent newGame{EventKind::kNewGame};
  for (int player = 1; player <= game.PlayerCount; ++player) {
    // Players count from 1 but this list from 0, so player 1's name is names[0].
    newGame.names.push_back(game.PlayerName[player]);
  }
  machine.Tell(newGame);
}

}  // namespace kegel

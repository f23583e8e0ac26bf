/*
 * Shows the closing page and holds it until a key is pressed. The same sequence of prints serves
 * both kinds of display; only the screen mode and the colour changes depend on which one is
 * present.
 */
#include "presentation/exit_screen.h"

#include <array>

namespace kegel {
namespace {

// The size must match the number of titles: a larger one would leave null pointers at the end for
// the printing loop to meet.
constexpr std::array<const char*, 7> kOtherGames = {
    "Knikkerkoorts",    "Molenmallemoer", "Slootspringer 2", "Klompenkraker",
    "Tulpentrammelant", "Dijkgravendans", "Hagelslaghapper"};

}  // namespace

void ShowExitScreen(ProgramContext& context) {
  Machine& machine = context.machine;
  // A display without the 640 x 480 screen shows the page on the two-colour
  // screen, all in its one colour.
  const bool colour = machine.HasScreenMode(screen_mode::kSixteenColour);
  // On the two-colour screen this does nothing, so the calls below need no test of their own.
  auto foreground = [&](int colourNumber) {
    if (colour) machine.SetColours(colourNumber);
  };
  machine.SelectScreenMode(colour ? screen_mode::kSixteenColour : screen_mode::kTwoColour);
  machine.ClearScreen();
  foreground(14);
  machine.PrintLine("Kegelrace");
  foreground(8);
  machine.PrintLine("Versie 1.0");
  foreground(14);
  machine.PrintLine("");
  machine.PrintLine("Nog meer shareware-spelletjes van Dwarrelkotter zijn te verkrijgen bij:");
  machine.PrintLine("");
  machine.PrintLine("Dwarrelkotter");
  machine.PrintLine("");
  machine.PrintLine("www.dwarrelkotter.nl");
  machine.PrintLine("");
  machine.PrintLine("Verkrijgbaar zijn:");
  machine.PrintLine("");
  for (const char* title : kOtherGames) machine.PrintLine(title);
  const Machine::Asked asked = machine.Ask(AnyKeyQuestion(QuestionKind::kExit));
  // Waits on the machine directly and not through WaitKey, so F10 ends the page like other keys,
  // without the quit question, and LastKey keeps its value.
  machine.WaitForKeyPress();
}

}  // namespace kegel

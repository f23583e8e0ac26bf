/*
 * Runs a key dialogue in two levels on the bottom row: an outer loop takes a colour number and
 * hands it to an inner loop, which steps that colour and sends each new value to the machine. The
 * values live in the shared colour scheme of the context, so a step stays in force after Esc,
 * whether or not it is saved. The choice prompt is drawn anew after an adjustment, and the row is
 * blanked once the outer loop ends.
 */
#include "settings/colour_settings.h"

#include <string_view>

#include "pc/text/number_text.h"
#include "settings/colour_scheme.h"

namespace kegel {
namespace {

// The trailing blanks make this text longer than `kAdjustPrompt`, so printing it over that prompt
// leaves no letters behind.
constexpr std::string_view kChoicePrompt =
    "Welke kleur (1-5), ESC is terug en S is kleuren opslaan                    ";
constexpr std::string_view kAdjustPrompt =
    "Verander de kleuren met pijltjes naar links en naar rechts. ESC is terug.";
constexpr std::string_view kEsc = "\x1b";
constexpr int kHighestValue = 63;

// The palette entry behind adjustable colour n.
int PaletteEntry(const ColourScheme& colours, int n) {
  switch (n) {
    case 1:
      return colours.BoardForeground;
    case 2:
      return colours.BoardBackground;
    case 3:
      return colours.TextForeground;
    case 4:
      return colours.TextBackground;
    default:
      // Colour 5 arrives here and adjusts entry 0, which no role in the scheme names for it.
      return 0;
  }
}

void ShowPrompt(Machine& machine, std::string_view prompt) {
  machine.MoveCursor(25, 2);
  machine.Print(prompt);
}

// Steps colour n with "4" and "6" until Esc.
void AdjustColour(ProgramContext& context, int n) {
  Machine& machine = context.machine;
  const int entry = PaletteEntry(context.colours, n);
  // The first step starts from the entry's own number, not from the value the
  // colour had.
  double& value = context.colours.PaletteValue[n];
  value = entry;
  ShowPrompt(machine, kAdjustPrompt);
  const Machine::Asked asked = machine.Ask(
      {QuestionKind::kColours, context.game.CurrentPlayer, {"4", "6", std::string(kEsc)}});
  for (;;) {
    const std::string key = machine.WaitForKeyPress();
    if (key == kEsc) return;
    if (key == "4") {
      // Wraps at both ends: "4" on 0 gives 63, and "6" on 63 gives 0.
      value = value - 1 < 0 ? kHighestValue : value - 1;
    } else if (key == "6") {
      value = value + 1 > kHighestValue ? 0 : value + 1;
    } else {
      // Other keys skip the palette call below and wait again.
      continue;
    }
    machine.SetPalette(entry, value);
  }
}

}  // namespace

void ShowColourSettings(ProgramContext& context) {
  if (context.DisplayKind == kMonochromeDisplay) return;
  Machine& machine = context.machine;
  for (bool shown = true; shown;) {
    ShowPrompt(machine, kChoicePrompt);
    machine.MoveCursor(1, 1);
    const Machine::Asked asked =
        machine.Ask({QuestionKind::kColours,
                     context.game.CurrentPlayer,
                     {"1", "2", "3", "4", "5", std::string(kEsc), "S", "s"}});
    for (;;) {
      const std::string key = machine.WaitForKeyPress();
      if (key == kEsc) {
        shown = false;
        break;
      }
      if (key == "S" || key == "s") {
        SaveColourFile(context);
        shown = false;
        break;
      }
      const double n = TextToNumber(key);
      if (n >= 1 && n <= 5) {
        // Leaves only the inner loop; `shown` is still true, so the outer one prints the choice
        // prompt again.
        AdjustColour(context, static_cast<int>(n));
        break;
      }
    }
  }
  machine.MoveCursor(25, 2);
  machine.PrintBlanks(78);
  machine.MoveCursor(1, 1);
}

}  // namespace kegel

#include "settings/colour_scheme.h"

namespace kegel {
namespace {

void ColourDisplayScheme(ProgramContext& context) {
  ColourScheme& c = context.colours;
  c.PawnForeground = {0, 15, 14, 2, 4};
  c.SchemeKind = 1;
  c.DiceForeground = 9;
  c.DiceBackground = 1;
  c.BoardForeground = 14;
  c.BoardBackground = 2;
  c.TextForeground = 12;
  c.TextBackground = 4;
  c.BorderColour = c.TextBackground;

  Machine& machine = context.machine;
  machine.OpenForReading(kColourFile);
  for (int n = 1; n <= 4; ++n) c.PaletteValue[n] = machine.ReadNumber();
  machine.CloseAllFiles();
  // Entry 0 keeps its standard value: the fifth value is only ever set on the
  // colour settings prompt.
  machine.SetPalette(c.BoardForeground, c.PaletteValue[1]);
  machine.SetPalette(c.BoardBackground, c.PaletteValue[2]);
  machine.SetPalette(c.TextForeground, c.PaletteValue[3]);
  machine.SetPalette(c.TextBackground, c.PaletteValue[4]);
  machine.SetPalette(c.BorderColour, c.PaletteValue[4]);
}

// Normal, blinking underlined, reverse and blinking reverse pawns on a
// monochrome screen; the roles it does not name stay 0.
void MonochromeScheme(ColourScheme& c) {
  c.PawnForeground[1] = 7;
  c.PawnForeground[2] = 17;
  c.SchemeKind = kMonochromeScheme;
  c.PawnForeground[3] = 0;
  c.PawnBackground[3] = 7;
  c.PawnForeground[4] = 16;
  c.PawnBackground[4] = 7;
  c.DiceForeground = 0;
  c.DiceBackground = 7;
  c.BoardForeground = 0;
  c.BoardBackground = 7;
  c.TextForeground = 7;
  c.TextBackground = 0;
}

}  // namespace

void ApplyColourScheme(ProgramContext& context) {
  if (context.DisplayKind == kColourDisplay) {
    ColourDisplayScheme(context);
  } else if (context.DisplayKind == kMonochromeDisplay) {
    MonochromeScheme(context.colours);
  }
}

void SaveColourFile(ProgramContext& context) {
  Machine& machine = context.machine;
  machine.OpenForWriting(kColourFile);
  for (int n = 1; n <= 5; ++n) machine.WriteNumberLine(context.colours.PaletteValue[n]);
  machine.CloseAllFiles();
}

}  // namespace kegel

#pragma once

#include <array>

namespace kegel {

// The colour roles of the playing screen, colour numbers of the text screen
// (foreground 0-31, 16-31 blinking; background 0-7).  All start at 0.
struct ColourScheme {
  int SchemeKind = 0;
  int BoardForeground = 0;
  int BoardBackground = 0;
  int TextForeground = 0;
  int TextBackground = 0;
  int BorderColour = 0;
  int DiceForeground = 0;
  int DiceBackground = 0;
  std::array<int, 5> PawnForeground{};  // players 1-4 (index 0 unused)
  std::array<int, 5> PawnBackground{};
  std::array<int, 6> PaletteValue{};  // adjustable colours 1-5 (index 0 unused)
};

}  // namespace kegel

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
  // The five adjustable palette values (index 0 unused), kept as the colour
  // file gives them; the palette takes their low six bits.
  std::array<double, 6> PaletteValue{};
};

// The kinds of display the opening finds (DisplayKind), and the scheme kind
// of the monochrome scheme.
inline constexpr int kColourDisplay = 1;
inline constexpr int kMonochromeDisplay = 2;
inline constexpr int kMonochromeScheme = 2;

}  // namespace kegel

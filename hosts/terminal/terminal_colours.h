#pragma once

#include <cstdint>

namespace kegel {

// How many colours a terminal shows, as its terminal description says.
enum class ColourDepth {
  kNone,     // no colours: reverse, bold, underline and blink only
  kEight,    // eight colours, the bright ones as bold
  kSixteen,  // the sixteen colours of the PC, one for one
  k256,      // the 256-colour palette: the nearest of its fixed colours
  kDirect,   // any colour, exactly
};

// The depth for a terminal that reports `colours` colours (ncurses'
// COLORS; below 8, or no colour support at all, is kNone).
ColourDepth DepthOf(int colours);

// One of the sixteen standard PC colours (0 black, 1 blue, ... 15 white) as
// 0xFFRRGGBB, and the one nearest to a colour.
std::uint32_t StandardColour(int index);
int NearestStandard(std::uint32_t rgb);

// The terminal's colour number for PC colour `index` (0-15): the terminal
// numbers its eight colours red before blue, the bright ones 8 higher.
int AnsiOf(int index);

// The colour of the 256-colour palette nearest to `rgb`, from its fixed part
// (16-255: the 6 x 6 x 6 cube and the greys); the first 16 are themed by
// each terminal, so they are left out.
int Palette256Of(std::uint32_t rgb);
// What a colour of that fixed part shows.
std::uint32_t Palette256Colour(int index);

// A colour as a direct-colour terminal takes it: 0xRRGGBB.
inline int DirectOf(std::uint32_t rgb) {
  return static_cast<int>(rgb & 0xFFFFFF);
}

}  // namespace kegel

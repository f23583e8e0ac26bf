/*
 * Maps 0xFFRRGGBB colours to the numbers that terminals with fewer colours take. Both
 * nearest-colour searches walk their colours in rising order and replace the best only on a
 * smaller distance, so the lowest index wins a tie. Nothing here keeps state, so a caller may
 * remember an answer.
 */
#include "hosts/terminal/terminal_colours.h"

#include <array>
#include <climits>

namespace kegel {
namespace {

constexpr std::array<std::uint32_t, 16> kStandard = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};
// PC numbers hold blue in bit 0 and red in bit 2, the terminal's the other way round: blue 1
// becomes 4, cyan 3 becomes 6, while 0, 2, 5 and 7 stay.
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;
constexpr int kGreys = 24;

int Red(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 16) & 0xFF);
}
int Green(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 8) & 0xFF);
}
int Blue(std::uint32_t rgb) {
  return static_cast<int>(rgb & 0xFF);
}

// The squared distance, weighted roughly as the eye sees it.
int Distance(std::uint32_t a, std::uint32_t b) {
  const int red = Red(a) - Red(b);
  const int green = Green(a) - Green(b);
  const int blue = Blue(a) - Blue(b);
  return 2 * red * red + 4 * green * green + 3 * blue * blue;
}

std::uint32_t Rgb(int red, int green, int blue) {
  return 0xFF000000u | static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}

}  // namespace

ColourDepth DepthOf(int colours) {
  if (colours >= (1 << 24)) return ColourDepth::kDirect;
  if (colours >= 256) return ColourDepth::k256;
  if (colours >= 16) return ColourDepth::kSixteen;
  if (colours >= 8) return ColourDepth::kEight;
  return ColourDepth::kNone;
}

std::uint32_t StandardColour(int index) {
  return kStandard[static_cast<std::size_t>(index & 15)];
}

int NearestStandard(std::uint32_t rgb) {
  int best = 0;
  int bestDistance = INT_MAX;
  for (int index = 0; index < 16; ++index) {
    const int distance = Distance(rgb, kStandard[static_cast<std::size_t>(index)]);
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

int AnsiOf(int index) {
  // Bit 3, the brightness, bypasses the table: light red 12 gives kAnsi[4] + 8 = 9.
  return kAnsi[static_cast<std::size_t>(index & 7)] + (index & 8);
}

std::uint32_t Palette256Colour(int index) {
  if (index >= kGreyStart) {
    // The greys run from 8 (index 232) to 238 (index 255).
    const int level = 8 + 10 * (index - kGreyStart);
    return Rgb(level, level, level);
  }
  // Three base-6 digits, red first: 196 gives 180, so digits 5, 0, 0 and the colour 255, 0, 0. An
  // index below 16 would go negative here.
  const int cube = index - kCubeStart;
  return Rgb(kCubeLevels[static_cast<std::size_t>(cube / 36)],
             kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)],
             kCubeLevels[static_cast<std::size_t>(cube % 6)]);
}

int Palette256Of(std::uint32_t rgb) {
  int best = kCubeStart;
  int bestDistance = INT_MAX;
  for (int index = kCubeStart; index < kGreyStart + kGreys; ++index) {
    const int distance = Distance(rgb, Palette256Colour(index));
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace kegel

#include "presentation/letter_outlines.h"

#include <algorithm>

namespace kegel {
namespace {

// Bold capitals with cut corners, 44 pixels wide (the W 46) and 71 high.  The
// parts of an outline are separated by semicolons: the outer outline, blind
// moves to the inner outline and the inner outline where the letter has a
// hole, and last the blind moves that park the pen inside the letter.
struct LetterDesign {
  char letter;
  std::string_view outline;
};
constexpr LetterDesign kDesigns[] = {
    {'D', "U70 R31 F12 D46 G12 L31; BE12; U46 R15 F4 D38 G4 L15; BH6"},
    {'W', "BU12; U58 R11 D48 F6 U34 R11 D34 E6 U48 R11 D58 G12 L5 H5 G5 L6 H12; BR5"},
    {'A', "U58 E12 R19 F12 D58 L12 U24 L19 D24 L12; BE12 BU24; U18 E4 R11 F4 D18 L19; BG6 BD24"},
    {'R',
     "U70 R31 F12 D12 G10 F10 D26 L12 U18 H10 L9 D28 L12; BE12 BU28; U18 R15 F4 D10 G4 L15; "
     "BG6 BD28"},
    {'E', "U70 R43 D12 L31 D17 R24 D12 L24 D17 R31 D12 L43; BE2 BR2"},
    {'L', "U70 R12 D58 R28 D12 L40; BE2 BR2"},
    {'K', "U70 R12 D26 E26 R5 D12 G23 F23 D12 L5 H26 D26 L12; BE2 BR2"},
    {'O', "BR12; H12 U46 E12 R19 F12 D46 G12 L19; BE4 BU8; H4 U38 E4 R11 F4 D38 G4 L11; BH10 BU13"},
    {'T', "BR16; U58 L16 U12 R43 D12 L16 D58 L11; BE2 BR2"},
};

constexpr bool EveryLetterDesigned() {
  return std::all_of(kMakerName.begin(), kMakerName.end(), [](char letter) {
    return std::any_of(std::begin(kDesigns), std::end(kDesigns),
                       [&](const LetterDesign& d) { return d.letter == letter; });
  });
}
static_assert(EveryLetterDesigned());

std::string_view DesignOf(char letter) {
  const auto* design = std::find_if(std::begin(kDesigns), std::end(kDesigns),
                                    [&](const LetterDesign& d) { return d.letter == letter; });
  return design->outline;
}

}  // namespace

void FillLetterOutlines(LetterTable& outlines) {
  for (std::size_t i = 1; i <= kMakerName.size(); ++i) {
    const char letter = kMakerName[i - 1];
    const std::size_t first = kMakerName.find(letter) + 1;
    outlines[i] = first < i ? outlines[first] : std::string(DesignOf(letter));
  }
}

}  // namespace kegel

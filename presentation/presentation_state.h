#pragma once

#include <array>
#include <string>

#include "pc/screen/pixel_image.h"
#include "presentation/letter_outlines.h"

namespace kegel {

// What the opening and the title keep during one start of the program.
struct PresentationState {
  LetterTable LetterOutlines;
  // The maker's name as the opening captured it, pasted again and again.
  PixelImage NameImage;
  // The tune read from the tune file, entries 1 to 20 (index 0 unused), kept in
  // single precision like every number of the game.
  std::array<float, 21> TuneTable{};
  // The row and the text of the next centred line.
  int CentreRow = 0;
  std::string CentreText;
};

}  // namespace kegel

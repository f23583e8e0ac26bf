#pragma once

#include <array>
#include <string>

namespace kegel {

// What the opening and the title keep during one start of the program.
struct PresentationState {
  // The tune read from the tune file, entries 1 to 20 (index 0 unused), kept in
  // single precision like every number of the game.
  std::array<float, 21> TuneTable{};
  // The row and the text of the next centred line.
  int CentreRow = 0;
  std::string CentreText;
};

}  // namespace kegel

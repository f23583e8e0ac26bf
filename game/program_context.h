#pragma once

#include <string>

#include "game/board_geometry.h"
#include "game/colour_scheme.h"
#include "game/game_state.h"
#include "pc/machine.h"

namespace kegel {

// The six values the start sets for the opening, by the screen it obtained.
struct OpeningSettings {
  int GraphicsMode = 0;
  int OpeningShift = 0;
  int StarColour = 0;
  int RingColour = 0;
  int LetterColour = 0;
  int CircleColour = 0;
};

// Everything one run of the program from its start knows.  Every start, the
// restart after a replay included, builds a fresh one, so nothing of a game can
// leak into the next.
struct ProgramContext {
  explicit ProgramContext(Machine& m) : machine(m) {}

  Machine& machine;
  OpeningSettings opening;
  int DisplayKind = 0;
  ColourScheme colours;
  GameState game;
  BoardGeometry board;
  std::string LastKey;
};

}  // namespace kegel

#include "frame/phases.h"

#include "play/player_setup.h"
#include "play/turn_loop.h"

namespace kegel {

void RunPhases(ProgramContext& context) {
  // The opening is not built yet; it would end by recording the display kind
  // from the screen it ran on.
  context.DisplayKind = context.opening.GraphicsMode == 12 ? 1 : 2;
  RunPlayerSetup(context);
  PlayGame(context);
}

}  // namespace kegel

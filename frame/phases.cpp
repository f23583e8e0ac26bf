/*
 * Takes one context through a whole game in order; the presentation state is shared by the first
 * two phases only.
 */
#include "frame/phases.h"

#include "play/player_setup.h"
#include "play/turn_loop.h"
#include "presentation/opening.h"
#include "presentation/title.h"

namespace kegel {

void RunPhases(ProgramContext& context) {
  PresentationState presentation;
  RunOpening(context, presentation);
  ShowTitle(context, presentation);
  RunPlayerSetup(context);
  PlayGame(context);
}

}  // namespace kegel

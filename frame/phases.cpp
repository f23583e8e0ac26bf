#include "frame/phases.h"

#include "presentation/opening.h"
#include "presentation/title.h"

namespace kegel {

void RunPhases(ProgramContext& context) {
  RunOpening(context);
  ShowTitle(context);
}

}  // namespace kegel

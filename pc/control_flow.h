#pragma once

namespace kegel {

// The base of every exception that is not an error but a jump the design
// needs: it unwinds the program's stack on purpose to the one place that
// catches it (the frame's phase loop for the game's phase jumps, a host for
// the end of its session).  It is no std::exception, so nothing that catches
// errors takes one by mistake.  Errors follow the conventions of os/result.h:
// a numbered Failure inside the game, a Result at the edges, an optional for
// a look-up that may find nothing.
struct ControlFlow {};

}  // namespace kegel

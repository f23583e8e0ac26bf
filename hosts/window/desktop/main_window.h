#pragma once

#include <SDL.h>

#include <memory>

#include "hosts/window/window_options.h"
#include "os/result.h"

namespace kegel {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowPointer = std::unique_ptr<SDL_Window, WindowDeleter>;

// The game's window, hidden, with its icon, at its remembered place if that
// is still on a screen, else at the first screen's default place.  SDL's
// video must have started.
Result<WindowPointer> MakeMainWindow(const WindowOptions& options);

}  // namespace kegel

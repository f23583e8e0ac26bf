#include "hosts/window/desktop/sdl_video.h"

#include <SDL.h>

#include <cstring>

#include "hosts/audio/quiet_libraries.h"

namespace kegel {
namespace {

// SDL falls back to drivers that show nothing when there is no display; the
// program then says that it cannot open a window, unless one of them was asked
// for by name (as the tests do).
Result<void> RequireVisibleDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                               std::strcmp(driver, "dummy") == 0);
  if (invisible && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
    return Error{"no display was found"};
  }
  return {};
}

}  // namespace

std::string SdlError() {
  const std::string error = SDL_GetError();
  return error.empty() ? "SDL gave no reason" : error;
}

Result<void> SdlVideo::Start() {
  QuietenLibraries();
  // The screen is drawn in software straight into the window's own pixels: a
  // few megabytes instead of a graphics driver's hundred, and only what
  // changed is copied to the display (the environment's
  // SDL_FRAMEBUFFER_ACCELERATION still takes precedence).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The signals that end the program are the signal watcher's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's class on X, which the desktop entry's StartupWMClass names,
  // so that docks match the window to its launcher, whatever the program's
  // file is called.
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kWindowClass);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Error{SdlError()};
  started_ = true;
  return RequireVisibleDisplay();
}

SdlVideo::~SdlVideo() {
  if (started_) SDL_Quit();
}

}  // namespace kegel

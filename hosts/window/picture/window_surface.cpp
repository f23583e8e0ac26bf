/*
 * Passes the presenter's calls to SDL's window surface and turns SDL's failures into errors with
 * its message.
 */
#include "hosts/window/picture/window_surface.h"

#include <string>

namespace kegel {

Result<SDL_Surface*> SdlWindowSurface::Pixels() {
  // Asked for anew each time, since resizing invalidates the old surface; SDL owns it.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return Error{std::string("SDL_GetWindowSurface: ") + SDL_GetError()};
  return surface;
}

Result<void> SdlWindowSurface::Show(std::span<const SDL_Rect> areas) {
  if (SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size())) != 0) {
    return Error{std::string("SDL_UpdateWindowSurfaceRects: ") + SDL_GetError()};
  }
  return {};
}

}  // namespace kegel

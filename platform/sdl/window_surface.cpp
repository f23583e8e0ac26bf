/*
 * Hands out the window's surface for drawing and shows changed areas of it, turning SDL failures
 * into std::runtime_error.
 */
#include "platform/sdl/window_surface.h"

#include <stdexcept>
#include <string>

namespace kegel {

SDL_Surface& SdlWindowSurface::Pixels() {
  // Fetched on each call, because resizing the window invalidates the surface SDL gave before.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    throw std::runtime_error(std::string("SDL_GetWindowSurface: ") + SDL_GetError());
  }
  return *surface;
}

void SdlWindowSurface::Show(std::span<const SDL_Rect> areas) {
  if (SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size())) != 0) {
    throw std::runtime_error(std::string("SDL_UpdateWindowSurfaceRects: ") + SDL_GetError());
  }
}

}  // namespace kegel

#pragma once

#include <SDL.h>

#include <span>

#include "os/result.h"

namespace kegel {

// The pixels of the window as the presenter draws them: a surface in the
// window's own pixel format, whose parts reach the screen only when shown.
class WindowSurface {
 public:
  virtual ~WindowSurface() = default;
  // The surface; the same one until the window's size changes.
  virtual Result<SDL_Surface*> Pixels() = 0;
  // Puts `areas` of the surface on the screen.
  virtual Result<void> Show(std::span<const SDL_Rect> areas) = 0;
};

// The surface SDL keeps for a window that is drawn in software: its pixels go
// to the display as they are (on X11 through shared memory), so only the
// areas shown are copied.
class SdlWindowSurface final : public WindowSurface {
 public:
  explicit SdlWindowSurface(SDL_Window* window) : window_(window) {}
  Result<SDL_Surface*> Pixels() override;
  Result<void> Show(std::span<const SDL_Rect> areas) override;

 private:
  SDL_Window* window_;
};

}  // namespace kegel

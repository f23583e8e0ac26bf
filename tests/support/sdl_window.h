#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "hosts/window/picture/window_surface.h"

namespace kegel::testing {

// A window on SDL's invisible video driver, drawn through its window surface
// as the game's window is: for the benchmarks of what is presented.
class SoftwareWindow {
 public:
  SoftwareWindow(int width, int height);
  ~SoftwareWindow();
  SoftwareWindow(const SoftwareWindow&) = delete;
  SoftwareWindow& operator=(const SoftwareWindow&) = delete;

  WindowSurface& Surface() { return *surface_; }

 private:
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlWindowSurface> surface_;
};

// A window surface of its own, in any pixel format, that keeps what has been
// shown apart from what has been drawn: only the areas shown reach its
// screen, so a change drawn and not shown stays unseen, as on a display.
class RecordingSurface final : public WindowSurface {
 public:
  RecordingSurface(int width, int height, std::uint32_t format = SDL_PIXELFORMAT_RGB888);
  ~RecordingSurface() override;
  RecordingSurface(const RecordingSurface&) = delete;
  RecordingSurface& operator=(const RecordingSurface&) = delete;

  // A new surface of another size, as a resized window gets; its screen shows
  // nothing of the picture until it is shown again.
  void Resize(int width, int height);

  Result<SDL_Surface*> Pixels() override { return surface_; }
  Result<void> Show(std::span<const SDL_Rect> areas) override;
  SDL_Surface& Surface() const { return *surface_; }

  // What the screen shows, 0x00RRGGBB, row by row.
  const std::vector<std::uint32_t>& Shown() const { return screen_; }
  int ShowCount() const { return shows_; }
  // The pixels the last Show put on the screen (overlaps counted twice).
  long LastShownArea() const { return lastShownArea_; }

 private:
  std::uint32_t format_;
  SDL_Surface* surface_ = nullptr;
  std::vector<std::uint32_t> screen_;
  int shows_ = 0;
  long lastShownArea_ = 0;
};

}  // namespace kegel::testing

/*
 * Provides two drawing targets for tests that need no display: a real SDL window on the dummy
 * video driver, and a surface in a chosen pixel format. The second copies just the areas passed to
 * Show into a separate picture of the screen, so changes that were drawn but not shown remain
 * visible as differences.
 */
#include "tests/support/sdl_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kegel::testing {

SoftwareWindow::SoftwareWindow(int width, int height) {
  // The driver must be chosen before SDL_Init, which reads this variable.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
  window_ = SDL_CreateWindow("test", 0, 0, width, height, 0);
  if (window_ == nullptr) {
    // The message is copied first, because SDL owns its text and shutting SDL down may discard it.
    const std::string error = SDL_GetError();
    SDL_Quit();
    throw std::runtime_error(error);
  }
  surface_ = std::make_unique<SdlWindowSurface>(window_);
}

SoftwareWindow::~SoftwareWindow() {
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

RecordingSurface::RecordingSurface(int width, int height, std::uint32_t format) : format_(format) {
  Resize(width, height);
}

RecordingSurface::~RecordingSurface() {
  SDL_FreeSurface(surface_);
}

void RecordingSurface::Resize(int width, int height) {
  SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format_);
  if (surface_ == nullptr) throw std::runtime_error(SDL_GetError());
  // Neither what a new surface holds nor what the screen showed before may
  // pass for a picture.
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0x12, 0x34, 0x56));
  screen_.assign(static_cast<std::size_t>(width * height), 0x654321);
}

Result<void> RecordingSurface::Show(std::span<const SDL_Rect> areas) {
  ++shows_;
  lastShownArea_ = 0;
  const int width = surface_->w;
  for (const SDL_Rect& area : areas) {
    SDL_Rect clipped;
    const SDL_Rect whole{0, 0, width, surface_->h};
    // Only the part inside the surface counts: on a width of 320, an area at x 310 that is 20 wide
    // and 2 high adds 20 pixels. Overlapping areas are counted once for each.
    if (SDL_IntersectRect(&area, &whole, &clipped) == SDL_FALSE) continue;
    lastShownArea_ += long{clipped.w} * clipped.h;
    // The source steps by the surface's pitch in bytes, which may include padding, while the
    // target rows are packed, `width` pixels each.
    const auto* from = static_cast<const std::uint8_t*>(surface_->pixels) +
                       static_cast<std::ptrdiff_t>(clipped.y) * surface_->pitch +
                       clipped.x * surface_->format->BytesPerPixel;
    std::uint32_t* to = screen_.data() + static_cast<std::ptrdiff_t>(clipped.y) * width + clipped.x;
    if (SDL_ConvertPixels(clipped.w, clipped.h, format_, from, surface_->pitch,
                          SDL_PIXELFORMAT_RGB888, to,
                          width * static_cast<int>(sizeof(std::uint32_t))) != 0) {
      return Error{SDL_GetError()};
    }
    for (int y = 0; y < clipped.h; ++y) {
      // RGB888 leaves the top byte unused; clearing it lets pixels be compared as plain 0xRRGGBB
      // values.
      for (int x = 0; x < clipped.w; ++x) to[y * width + x] &= 0x00FFFFFF;
    }
  }
  return {};
}

}  // namespace kegel::testing

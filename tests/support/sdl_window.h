#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace kegel::testing {

// A window on SDL's invisible video driver with the software renderer, as the
// game's window draws: for the tests and benchmarks of what is presented.
class SoftwareWindow {
 public:
  SoftwareWindow(int width, int height);
  ~SoftwareWindow();
  SoftwareWindow(const SoftwareWindow&) = delete;
  SoftwareWindow& operator=(const SoftwareWindow&) = delete;

  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  // What the window shows, 0x00RRGGBB, row by row.
  std::vector<std::uint32_t> Shown() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace kegel::testing

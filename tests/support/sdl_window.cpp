#include "tests/support/sdl_window.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace kegel::testing {

SoftwareWindow::SoftwareWindow(int width, int height) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
  window_ = SDL_CreateWindow("test", 0, 0, width, height, 0);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    const std::string error = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
    throw std::runtime_error(error);
  }
}

SoftwareWindow::~SoftwareWindow() {
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

std::vector<std::uint32_t> SoftwareWindow::Shown() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                           width * static_cast<int>(sizeof(std::uint32_t))) != 0) {
    throw std::runtime_error(SDL_GetError());
  }
  for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
  return pixels;
}

}  // namespace kegel::testing

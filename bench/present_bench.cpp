// The cost of showing a changed screen in the window: copy, render, upload,
// scale and present, in software as the window does it, on SDL's invisible
// video driver (so the hand-over to a real display is not counted).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/sdl/presenter.h"

namespace {

struct Window {
  Window(int width, int height) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    window = SDL_CreateWindow("bench", 0, 0, width, height, 0);
    renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) throw std::runtime_error(SDL_GetError());
  }
  ~Window() {
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// Arguments: window width and height, screen mode.
void BM_PresentChangedScreen(benchmark::State& state) {
  Window window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  kegel::Video video(kegel::Adapter::kVga);
  if (state.range(2) != 0) video.SelectMode(static_cast<int>(state.range(2)));
  for (int row = 1; row < 25; ++row) {
    video.MoveCursor(row, 1);
    video.Print("Nog meer shareware-spelletjes van Dwarrelkotter zijn te verkrijgen bij:");
  }
  kegel::Presenter presenter(window.renderer);
  int entry = 0;
  for (auto _ : state) {
    video.SetPalette(1, ++entry % 64);
    presenter.Update(video, false);
  }
}
BENCHMARK(BM_PresentChangedScreen)
    ->ArgNames({"width", "height", "mode"})
    ->Args({1344, 1024, 12})  // the starting window: twice 640 x 480
    ->Args({1920, 1080, 12})  // full HD: twice 640 x 480 inside the border
    ->Args({1920, 1080, 0})   // full HD text screen: whole factors, then smooth
    ->Args({2560, 1440, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

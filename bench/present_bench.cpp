// The cost of showing a changed screen in the window: copy, render, upload,
// scale and present, in software as the window does it, on SDL's invisible
// video driver (so the hand-over to a real display is not counted).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/sdl/presenter.h"
#include "tests/support/sdl_window.h"

namespace {

// Fills the screen with text in mode `mode` (0 or 12).
void FillScreen(kegel::Video& video, int mode) {
  if (mode != 0) video.SelectMode(mode);
  for (int row = 1; row < 25; ++row) {
    video.MoveCursor(row, 1);
    video.Print("Nog meer shareware-spelletjes van Dwarrelkotter zijn te verkrijgen bij:");
  }
}

// Arguments: window width and height, screen mode.  Every text changes colour.
void BM_PresentChangedScreen(benchmark::State& state) {
  kegel::testing::SoftwareWindow window(static_cast<int>(state.range(0)),
                                        static_cast<int>(state.range(1)));
  kegel::Video video(kegel::Adapter::kVga);
  FillScreen(video, static_cast<int>(state.range(2)));
  kegel::Presenter presenter(window.Surface());
  int value = 0;
  for (auto _ : state) {
    ++value;
    video.SetPalette(7, value % 64);   // the text of the text screen
    video.SetPalette(15, value % 64);  // the text of the 640 x 480 screen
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

// One character changes, as when a name is typed or the cursor blinks.
void BM_PresentOneChangedCharacter(benchmark::State& state) {
  kegel::testing::SoftwareWindow window(static_cast<int>(state.range(0)),
                                        static_cast<int>(state.range(1)));
  kegel::Video video(kegel::Adapter::kVga);
  FillScreen(video, 0);
  kegel::Presenter presenter(window.Surface());
  int letter = 0;
  for (auto _ : state) {
    video.MoveCursor(12, 40);
    video.Print(std::string(1, static_cast<char>('a' + ++letter % 26)));
    presenter.Update(video, false);
  }
}
BENCHMARK(BM_PresentOneChangedCharacter)
    ->ArgNames({"width", "height"})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMillisecond);

}  // namespace

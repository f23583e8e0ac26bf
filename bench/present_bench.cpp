// The cost of showing a changed screen in the window: copy, render, compare,
// scale into the window's surface and hand the changed parts over, in software
// as the window does it, on SDL's invisible video driver (so the copy to a
// real display is not counted).
#include <benchmark/benchmark.h>

#include <string>

#include "hosts/window/picture/presenter.h"
#include "hosts/window/picture/screenshot.h"
#include "pc/screen/pixel_drawing.h"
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

// Arguments: window width and height, screen mode.  Every text changes colour,
// as in the colour settings.
void BM_PresentChangedScreen(benchmark::State& state) {
  kegel::testing::SoftwareWindow window(static_cast<int>(state.range(0)),
                                        static_cast<int>(state.range(1)));
  kegel::Video video(kegel::Adapter::kVga);
  FillScreen(video, static_cast<int>(state.range(2)));
  kegel::Presenter presenter(window.Surface());
  if (!presenter.Update(video, false)) state.SkipWithError("cannot draw");
  int value = 0;
  for (auto _ : state) {
    ++value;
    video.SetPalette(7, value % 64);   // the text of the text screen
    video.SetPalette(15, value % 64);  // the text of the 640 x 480 screen
    if (!presenter.Update(video, false)) state.SkipWithError("cannot draw");
  }
}
BENCHMARK(BM_PresentChangedScreen)
    ->ArgNames({"width", "height", "mode"})
    ->Args({1344, 1024, 0})  // the starting window: twice 640 x 480
    ->Args({1920, 1080, 0})  // full HD text screen: whole factors, then smooth
    ->Args({2560, 1440, 0})
    ->Args({1344, 1024, 12})
    ->Args({1920, 1080, 12})  // full HD: twice 640 x 480 inside the border
    ->Unit(benchmark::kMillisecond);

// One character changes, as when a name is typed.
void BM_PresentOneChangedCharacter(benchmark::State& state) {
  kegel::testing::SoftwareWindow window(static_cast<int>(state.range(0)),
                                        static_cast<int>(state.range(1)));
  kegel::Video video(kegel::Adapter::kVga);
  FillScreen(video, 0);
  kegel::Presenter presenter(window.Surface());
  if (!presenter.Update(video, false)) state.SkipWithError("cannot draw");
  int letter = 0;
  for (auto _ : state) {
    video.MoveCursor(12, 40);
    video.Print(std::string(1, static_cast<char>('a' + ++letter % 26)));
    if (!presenter.Update(video, false)) state.SkipWithError("cannot draw");
  }
}
BENCHMARK(BM_PresentOneChangedCharacter)
    ->ArgNames({"width", "height"})
    ->Args({1344, 1024})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMillisecond);

// One step of an animation on the 640 x 480 screen, as the opening shows 60
// times a second: a ring grows by ten pixels and the last one is erased.
void BM_PresentAnimationStep(benchmark::State& state) {
  kegel::testing::SoftwareWindow window(static_cast<int>(state.range(0)),
                                        static_cast<int>(state.range(1)));
  kegel::Video video(kegel::Adapter::kVga);
  FillScreen(video, 12);
  kegel::Presenter presenter(window.Surface());
  if (!presenter.Update(video, false)) state.SkipWithError("cannot draw");
  int step = 0;
  for (auto _ : state) {
    const int radius = 10 + 10 * (step++ % 22);
    video.EditPixels([&](kegel::PixelScreen& screen) {
      kegel::DrawEllipse(screen, {320, 240}, radius - 10, (radius - 10) * 5 / 6, 0);
      kegel::DrawEllipse(screen, {320, 240}, radius, radius * 5 / 6, 9);
    });
    if (!presenter.Update(video, false)) state.SkipWithError("cannot draw");
  }
}
BENCHMARK(BM_PresentAnimationStep)
    ->ArgNames({"width", "height"})
    ->Args({1344, 1024})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// A Ctrl+F5 picture at 4:3 (the window's thread makes it between two events):
// render the screen and scale it sharply, 720 x 400 to 960 x 720 for the
// text screen (mode 0), 640 x 480 as it is (mode 12).
void BM_ScreenshotPicture(benchmark::State& state) {
  kegel::Video video(kegel::Adapter::kVga);
  FillScreen(video, static_cast<int>(state.range(0)));
  kegel::VideoFrame frame;
  video.Snapshot(frame);
  for (auto _ : state) benchmark::DoNotOptimize(kegel::ScreenshotOf(frame));
}
BENCHMARK(BM_ScreenshotPicture)->ArgNames({"mode"})->Arg(0)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

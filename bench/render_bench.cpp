// The cost of turning one displayed frame into pixels, as the window does at
// every refresh that follows a change.
#include <benchmark/benchmark.h>

#include "hostkit/display/renderer.h"
#include "pc/screen/video.h"

namespace {

using kegel::Adapter;

// A text screen with every character and a spread of attributes, blinking
// cells included, so no shortcut for blank or uniform cells pays off.
kegel::VideoFrame BusyTextFrame(Adapter adapter) {
  kegel::VideoFrame frame;
  frame.adapter = adapter;
  frame.mode = 0;
  frame.palette = kegel::kStandardPalette;
  for (std::size_t i = 0; i < frame.cells.size(); ++i) {
    frame.cells[i] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13)};
  }
  return frame;
}

// A 640 x 480 screen with every colour number in use.
kegel::VideoFrame BusyPixelFrame() {
  kegel::Video video(Adapter::kVga);
  video.SelectMode(12);
  video.EditPixels([](kegel::PixelScreen& screen) {
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
      screen.pixels[i] = static_cast<std::uint8_t>((i / 3 + i / 640) & 15);
    }
  });
  kegel::VideoFrame frame;
  video.Snapshot(frame);
  return frame;
}

void RenderLoop(benchmark::State& state, const kegel::VideoFrame& frame) {
  kegel::RgbImage image;
  bool blinkVisible = true;
  for (auto _ : state) {
    kegel::RenderFrame(frame, blinkVisible, image);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
    blinkVisible = !blinkVisible;
  }
}

void BM_RenderTextFrame(benchmark::State& state) {
  RenderLoop(state, BusyTextFrame(Adapter::kVga));
}
BENCHMARK(BM_RenderTextFrame);

void BM_RenderMonochromeTextFrame(benchmark::State& state) {
  RenderLoop(state, BusyTextFrame(Adapter::kHercules));
}
BENCHMARK(BM_RenderMonochromeTextFrame);

void BM_RenderPixelFrame640x480(benchmark::State& state) {
  RenderLoop(state, BusyPixelFrame());
}
BENCHMARK(BM_RenderPixelFrame640x480);

}  // namespace

// The cost of the drawing services the graphics opening leans on; each runs
// once per tone of an animation step, so each must stay far below a clock
// tick (55 ms).
#include <benchmark/benchmark.h>

#include "tests/support/test_support.h"

namespace {

using kegel::PasteAction;

// A letter of 48 x 71 pixels with a hole, drawn from its bottom-left corner,
// ending with the pen inside the ring between its two outlines.
constexpr const char* kLetter = "U70R30F18D34G18L30BR10BU10U50R18F10D30G10L18BL5";

struct OpeningScreen {
  OpeningScreen() {
    test.machine.SelectScreenMode(12);
    test.machine.Dot(1, 100, 0);
    test.machine.Draw(std::string("C2") + kLetter);
  }
  kegel::testing::TestMachine test;
};

// The fill of the opening: the letter is painted in its outline colour.  Each
// round first puts the unfilled letter back by pasting a copy of it (about a
// tenth of a microsecond of the time).
void BM_FillLetter(benchmark::State& state) {
  OpeningScreen screen;
  kegel::Machine& m = screen.test.machine;
  kegel::PixelImage letter(m.ImageCapacity(1, 29, 48, 100));
  m.Capture(1, 29, 48, 100, letter);
  for (auto _ : state) {
    m.Paste(1, 29, letter, PasteAction::kReplace);
    m.Dot(6, 90, 0);
    m.Fill(0, 0, 2);
  }
}
// A paint colour other than the outline's: the fill also keeps marks of
// where it has been.
void BM_FillLetterOtherColour(benchmark::State& state) {
  OpeningScreen screen;
  kegel::Machine& m = screen.test.machine;
  int paint = 3;
  for (auto _ : state) {
    m.Fill(0, 0, paint, 2);
    paint = paint == 3 ? 4 : 3;
  }
}
BENCHMARK(BM_FillLetterOtherColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillLetter)->Unit(benchmark::kMicrosecond);

void BM_DrawLetterOutline(benchmark::State& state) {
  OpeningScreen screen;
  kegel::Machine& m = screen.test.machine;
  for (auto _ : state) {
    m.Dot(50, 100, 0);
    m.Draw(kLetter);
  }
}
BENCHMARK(BM_DrawLetterOutline)->Unit(benchmark::kMicrosecond);

void BM_EllipseRadius230(benchmark::State& state) {
  OpeningScreen screen;
  kegel::Machine& m = screen.test.machine;
  for (auto _ : state) m.Ellipse(320, 90, 230, 1);
}
BENCHMARK(BM_EllipseRadius230)->Unit(benchmark::kMicrosecond);

void BM_CaptureName(benchmark::State& state) {
  OpeningScreen screen;
  kegel::Machine& m = screen.test.machine;
  kegel::PixelImage name(m.ImageCapacity(1, 29, 639, 101));
  for (auto _ : state) m.Capture(1, 29, 639, 101, name);
}
BENCHMARK(BM_CaptureName)->Unit(benchmark::kMicrosecond);

void BM_PasteName(benchmark::State& state) {
  OpeningScreen screen;
  kegel::Machine& m = screen.test.machine;
  kegel::PixelImage name(m.ImageCapacity(1, 29, 639, 101));
  m.Capture(1, 29, 639, 101, name);
  const auto action = static_cast<PasteAction>(state.range(0));
  for (auto _ : state) m.Paste(0, 142, name, action);
}
BENCHMARK(BM_PasteName)
    ->Arg(static_cast<int>(PasteAction::kXor))
    ->Arg(static_cast<int>(PasteAction::kOr))
    ->Arg(static_cast<int>(PasteAction::kReplace))
    ->ArgName("action")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

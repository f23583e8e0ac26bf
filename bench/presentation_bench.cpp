// The drawing work of the opening and the title.  Their waits cost nothing on
// the virtual-time host, so what is measured is the time the drawing adds to the
// animations, which are paced by the tone queue and the display frames.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "presentation/opening.h"
#include "presentation/title.h"
#include "tests/support/test_support.h"

namespace {

using kegel::ProgramContext;
using kegel::testing::TestMachine;

// The whole opening; with a range above 0 the name bobs for that many frames.
void BM_Opening(benchmark::State& state) {
  TestMachine test;
  const int bobbingFrames = static_cast<int>(state.range(0));
  int firstFrame = 0;
  test.host.OnFrame([&](int frame) {
    if (frame - firstFrame == bobbingFrames) test.Keys({"k"});
  });
  for (auto _ : state) {
    ProgramContext context(test.machine);
    kegel::PresentationState presentation;
    context.opening = {12, 0, 14, 4, 2, 1};
    test.machine.StartProgram();
    test.machine.SelectScreenMode(12);
    firstFrame = test.host.Frames();
    if (bobbingFrames == 0) test.Keys({"k"});
    kegel::RunOpening(context, presentation);
  }
}
BENCHMARK(BM_Opening)->Arg(0)->Arg(460)->Unit(benchmark::kMillisecond);

void BM_Title(benchmark::State& state) {
  TestMachine test;
  std::filesystem::copy_file(kegel::testing::ShippedData() / "MUZIEK", test.directory / "MUZIEK");
  for (auto _ : state) {
    ProgramContext context(test.machine);
    kegel::PresentationState presentation;
    context.DisplayKind = 1;
    test.Keys({"k"});
    kegel::ShowTitle(context, presentation);
  }
}
BENCHMARK(BM_Title)->Unit(benchmark::kMicrosecond);

}  // namespace

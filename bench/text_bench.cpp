// The cost of the text services the title and the board lean on.
#include <benchmark/benchmark.h>

#include "tests/support/test_support.h"

namespace {

void BM_PrintFullScreen(benchmark::State& state) {
  kegel::testing::TestMachine test;
  const std::string line(79, 'o');
  for (auto _ : state) {
    test.machine.MoveCursor(1, 1);
    for (int row = 0; row < 24; ++row) test.machine.PrintLine(line);
  }
}
BENCHMARK(BM_PrintFullScreen);

}  // namespace

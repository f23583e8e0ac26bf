// One whole four-player game on the headless host, played by the test bot
// through the control protocol; goal: well under 50 ms a game, so that tests
// can play thousands.
#include <benchmark/benchmark.h>

#include "tests/support/game_bot.h"

namespace {

void BM_WholeFourPlayerGame(benchmark::State& state) {
  double clock = 1000;
  int throws = 0;
  for (auto _ : state) {
    kegel::testing::BotOptions options;
    options.clock = clock;
    clock += 1;
    const auto result = kegel::testing::PlayWithBot(options);
    if (result.gamesWon != 1 || !result.faults.empty()) {
      state.SkipWithError("the game did not end in a clean win");
      break;
    }
    throws += result.throws;
  }
  state.counters["throws_per_game"] =
      benchmark::Counter(throws, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeFourPlayerGame)->Unit(benchmark::kMillisecond);

}  // namespace

// The cost of reading a recording: a long valid one, and a huge file of
// garbage, which is refused at its first line whatever follows it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "hostkit/replay/recording.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The largest resident size of the process so far, in MiB.
double PeakMebibytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ReadLongRecording(benchmark::State& state) {
  const fs::path directory = kegel::testing::MakeTemporaryDirectory();
  const fs::path file = directory / "long.rec";
  {
    std::ofstream out(file, std::ios::binary);
    out << "kegelrace recording 2\noptions --adapter vga --computer 1\nclock 0\n";
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      out << "key " << 1834528 + i * 4096 << " code:13 5b0e94c2\n";
    }
  }
  const auto bytes = static_cast<std::int64_t>(fs::file_size(file));
  for (auto _ : state) {
    auto recording = kegel::ReadRecording(file);
    if (!recording) state.SkipWithError(recording.Why().c_str());
    benchmark::DoNotOptimize(recording);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_MiB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["peak_MiB"] = PeakMebibytes();
  fs::remove_all(directory);
}
BENCHMARK(BM_ReadLongRecording)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_RefuseHugeGarbage(benchmark::State& state) {
  const fs::path directory = kegel::testing::MakeTemporaryDirectory();
  const fs::path file = directory / "garbage.rec";
  std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1a\n";
  // Two GiB that take no room on the disk.
  if (truncate(file.c_str(), std::int64_t{2} << 30) != 0) state.SkipWithError("cannot grow");
  for (auto _ : state) {
    auto recording = kegel::ReadRecording(file);
    if (recording) state.SkipWithError("garbage was read as a recording");
    benchmark::DoNotOptimize(recording);
  }
  state.counters["peak_MiB"] = PeakMebibytes();
  fs::remove_all(directory);
}
BENCHMARK(BM_RefuseHugeGarbage)->Unit(benchmark::kMicrosecond);

}  // namespace

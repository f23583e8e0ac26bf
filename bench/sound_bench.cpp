// The cost of the synth per second of sound, and how soon a queued tone
// leaves the audio callback.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <span>
#include <thread>
#include <vector>

#include "hostkit/run/real_time_host.h"
#include "hostkit/sound/sound_timeline.h"
#include "hostkit/sound/synth.h"
#include "hosts/audio/audio_device.h"
#include "hosts/audio/heard_queue.h"
#include "pc/machine.h"

namespace {

using kegel::SoundTimeline;
using kegel::Synth;

constexpr std::size_t kRate = 48000;
constexpr std::size_t kBlock = 512;
// About one second of music ticks.
constexpr std::uint64_t kSecondOfTicks = 583;

// Renders one second of the timeline per iteration, in device-sized blocks: the
// time per iteration is the cost of a second of sound.
void RenderSeconds(benchmark::State& state, const SoundTimeline& timeline) {
  Synth synth(kRate, 1.0);
  std::vector<float> block(kBlock);
  for (auto _ : state) {
    SoundTimeline::Playback playback(timeline);
    for (std::size_t done = 0; done < kRate; done += kBlock) {
      synth.Render(playback, std::span(block).first(std::min(kBlock, kRate - done)));
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.SetLabel("one iteration is one second of sound");
}

// One steady tone.
void BM_SynthSteadyTone(benchmark::State& state) {
  SoundTimeline timeline;
  timeline.Played(951, kSecondOfTicks + 10);
  RenderSeconds(state, timeline);
}
BENCHMARK(BM_SynthSteadyTone);

// The opening's sweeps: a new pitch every tick, from low to high.
void BM_SynthSweep(benchmark::State& state) {
  SoundTimeline timeline;
  for (std::uint64_t tick = 0; tick < kSecondOfTicks + 10; ++tick) {
    timeline.Played(static_cast<std::uint16_t>(30000 - tick * 50), 1);
  }
  RenderSeconds(state, timeline);
}
BENCHMARK(BM_SynthSweep);

// Short notes with silences between them: a ramp at every note.
void BM_SynthStaccato(benchmark::State& state) {
  SoundTimeline timeline;
  for (std::uint64_t tick = 0; tick < kSecondOfTicks + 10; tick += 8) {
    timeline.Played(static_cast<std::uint16_t>(1000 + tick), 4);
    timeline.Played(0, 4);
  }
  RenderSeconds(state, timeline);
}
BENCHMARK(BM_SynthStaccato);

// Nothing queued.
void BM_SynthIdle(benchmark::State& state) {
  RenderSeconds(state, SoundTimeline{});
}
BENCHMARK(BM_SynthIdle);

// From queueing tones on an idle speaker until the callback has rendered the
// start of the first one and returned, on SDL's dummy output (a real audio
// thread paced by its 512-frame buffer).  The tones are queued at a random
// point of the callback's period, as the game does.  A full queue of one-tick
// tones shows the moment: it has room again as soon as the callback has
// played the first tick.
void BM_AudioLatency(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  kegel::ToneQueue queue;
  auto opened = kegel::AudioDevice::Open(100);
  if (!opened) {
    state.SkipWithError(("no audio device: " + opened.Why()).c_str());
    return;
  }
  auto& device = *opened;
  kegel::HeardQueue heard(queue);
  device->Play(heard);
  std::mt19937 random(1);
  std::uniform_int_distribution<int> pause(0, 11000);
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    state.ResumeTiming();
    const auto queued = std::chrono::steady_clock::now();
    for (std::uint32_t i = 0; i <= kegel::ToneQueue::kCapacity; ++i) queue.Push({1193, 1, 0});
    while (queue.Full()) {
    }
    const std::chrono::duration<double, std::milli> latency =
        std::chrono::steady_clock::now() - queued;
    worst = std::max(worst, latency.count());
    state.PauseTiming();
    while (queue.TicksUntilDrained(0) > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worst;
  state.counters["buffer_frames"] = device->BufferFrames();
  state.counters["rate"] = device->SampleRate();
}
BENCHMARK(BM_AudioLatency)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// How long before the end of its sound a foreground note macro returns, in
// the window's real time with the audio device (SDL's dummy output): the end
// is the moment the device has been handed the note's last samples and the
// queue counts nothing more as sounding.  The game relies on the return coming
// a little early (about 10 ticks, 17 ms), so it can queue what follows without
// a gap.
void BM_ForegroundReturn(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  kegel::RealTimeHost host;
  kegel::Machine machine(host, kegel::Adapter::kVga, std::filesystem::temp_directory_path());
  host.Attach(machine.Keys(), machine.Screen());
  auto opened = kegel::AudioDevice::Open(100);
  if (!opened) {
    state.SkipWithError(("no audio device: " + opened.Why()).c_str());
    return;
  }
  auto& device = *opened;
  kegel::HeardQueue heard(machine.Speaker());
  device->Play(heard);
  std::mt19937 random(1);
  std::uniform_int_distribution<int> pause(0, 11000);
  double most = 0;
  double least = 1e9;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    state.ResumeTiming();
    machine.PlayNotes("MLL16C");
    const auto returned = std::chrono::steady_clock::now();
    while (machine.Speaker().TicksUntilDrained(0) > 0) {
    }
    const std::chrono::duration<double, std::milli> early =
        std::chrono::steady_clock::now() - returned;
    most = std::max(most, early.count());
    least = std::min(least, early.count());
    total += early.count();
  }
  state.counters["mean_ms_before_end"] = total / static_cast<double>(state.iterations());
  state.counters["most_ms_before_end"] = most;
  state.counters["least_ms_before_end"] = least;
}
BENCHMARK(BM_ForegroundReturn)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Measures how soon a key makes the game sound through the sound server:
// records the server's default source (with a null sink as the output, its
// monitor: everything the game plays) and presses the given keys in turn (X
// keysym names), each once all has been quiet for 0.3 s and at a random point
// of the audio period.  A press is timed until the first sample of sound
// after it reaches the recorder; the moment of a sample is when the block
// holding it was read, less the samples after it in that block.  A press that
// makes no sound within 0.5 s is not counted.
//
// usage: key_to_sound [--window NAME] [--samples N] KEY...
#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tools/measure/x_display.h"

using namespace std::chrono_literals;
using kegel::measure::Clock;

namespace {

constexpr int kRate = 48000;
constexpr float kThreshold = 1e-4f;
constexpr auto kQuietBeforeOnset = 50ms;

// Reads the source on a thread of its own and notes when sound starts.
class Recorder {
 public:
  Recorder() {
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, kRate, 1};
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.fragsize = kRate / 1000 * sizeof(float);  // a millisecond
    int error = 0;
    stream_ = pa_simple_new(nullptr, "key_to_sound", PA_STREAM_RECORD, nullptr, "measure", &format,
                            nullptr, &attributes, &error);
    if (stream_ == nullptr) {
      throw std::runtime_error(std::string("cannot record: ") + pa_strerror(error));
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~Recorder() {
    stopping_ = true;
    thread_.join();
    pa_simple_free(stream_);
  }

  // The first onset at or after `after`, if there is one yet.
  std::optional<Clock::time_point> OnsetAfter(Clock::time_point after) {
    std::lock_guard lock(mutex_);
    for (const Clock::time_point onset : onsets_) {
      if (onset >= after) return onset;
    }
    return std::nullopt;
  }
  Clock::time_point LastSound() {
    std::lock_guard lock(mutex_);
    return lastSound_;
  }

 private:
  void Run() {
    std::vector<float> block(kRate / 1000);
    while (!stopping_) {
      int error = 0;
      if (pa_simple_read(stream_, block.data(), block.size() * sizeof(float), &error) < 0) return;
      const Clock::time_point read = Clock::now();
      std::lock_guard lock(mutex_);
      for (std::size_t i = 0; i < block.size(); ++i) {
        if (std::fabs(block[i]) < kThreshold) continue;
        const auto at = read - std::chrono::microseconds((block.size() - i) * 1'000'000 / kRate);
        if (at - lastSound_ > kQuietBeforeOnset) onsets_.push_back(at);
        lastSound_ = at;
      }
    }
  }

  pa_simple* stream_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<Clock::time_point> onsets_;
  Clock::time_point lastSound_{};
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  const auto options = kegel::measure::ParseKeyToolOptions(argc, argv, 30);
  if (!options) {
    std::fprintf(stderr, "usage: key_to_sound [--window NAME] [--samples N] KEY...\n");
    return 2;
  }
  const int samples = options->samples;
  const std::vector<std::string>& keys = options->keys;
  try {
    kegel::measure::XDisplay display;
    if (!kegel::measure::FollowWindow(display, options->window)) return 1;
    Recorder recorder;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> pause(0, 11000);
    std::vector<double> times;
    int presses = 0;
    for (std::size_t key = 0; static_cast<int>(times.size()) < samples && presses < 4 * samples;
         ++key, ++presses) {
      while (Clock::now() - recorder.LastSound() < 300ms) std::this_thread::sleep_for(10ms);
      std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
      const Clock::time_point sent = display.PressKey(keys[key % keys.size()]);
      const Clock::time_point deadline = sent + 500ms;
      std::optional<Clock::time_point> onset;
      while (!(onset = recorder.OnsetAfter(sent)) && Clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
      }
      if (onset) times.push_back(std::chrono::duration<double, std::milli>(*onset - sent).count());
    }
    std::printf("key to sound: %s of %d presses\n", kegel::measure::Summary(times).c_str(),
                presses);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "key_to_sound: %s\n", error.what());
    return 1;
  }
  return 0;
}

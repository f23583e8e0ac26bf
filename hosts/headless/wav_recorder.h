#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "hostkit/sound/sound_timeline.h"
#include "hosts/headless/wav_writer.h"
#include "os/result.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// Records everything the speaker plays in virtual time, and at the end of the
// session writes it as a WAV file through the same synth as the audio device.
class WavRecorder final : public PlayedSink {
 public:
  explicit WavRecorder(std::filesystem::path path) : path_(std::move(path)) {}

  // What a WAV file can hold, a little over 12 hours, is kept; nothing after
  // it, so a session of any length records a bounded amount.
  void Played(std::uint16_t divisor, std::uint64_t ticks) override {
    if (timeline_.Ticks() >= kMostTicks) return;
    timeline_.Played(divisor, std::min(ticks, kMostTicks - timeline_.Ticks()));
  }

  // Lets `speaker` play what is still queued, as at the end of a program, so
  // the recording holds every tone queued, and writes the file (unless
  // `interrupted` says to stop: then nothing is written).
  Result<void> Finish(ToneQueue& speaker, const std::function<bool()>& interrupted);

 private:
  static constexpr std::uint64_t kMostTicks =
      kWavMostSamples * kTimerHz / (std::uint64_t{kCyclesPerMusicTick} * kWavSampleRate) + 1;

  std::filesystem::path path_;
  SoundTimeline timeline_;
};

}  // namespace kegel

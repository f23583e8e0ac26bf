#pragma once

#include <filesystem>
#include <string>

#include "platform/result.h"
#include "platform/sound_timeline.h"
#include "platform/tone_queue.h"

namespace kegel {

// Records everything the speaker plays in virtual time, and at the end of the
// session writes it as a WAV file through the same synth as the audio device.
class WavRecorder final : public PlayedSink {
 public:
  explicit WavRecorder(std::filesystem::path path) : path_(std::move(path)) {}

  void Played(std::uint16_t divisor, std::uint64_t ticks) override {
    timeline_.Played(divisor, ticks);
  }

  // Lets `speaker` play what is still queued, as at the end of a program, so
  // the recording holds every tone queued, and writes the file.
  Result<void> Finish(ToneQueue& speaker);

 private:
  std::filesystem::path path_;
  SoundTimeline timeline_;
};

}  // namespace kegel

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/synth.h"
#include "platform/tone_queue.h"

namespace kegel {

// The speaker on the computer's sound output.  SDL's audio callback pulls
// every block of samples from the synth, and the synth consumes the tone queue
// as it renders, so the queue is read at every callback; the callback never
// locks and never allocates.
class AudioDevice {
 public:
  static constexpr int kPreferredRate = 48000;
  static constexpr int kMostFrames = 512;

  // Opens the default output at 48000 Hz (or the rate the device gives) with
  // a buffer of 512 frames, mono, and starts consuming `queue`, which must
  // outlive the device.  `volume` is in percent (0-100).  Without a device:
  // nothing, and `error` says why.
  static std::unique_ptr<AudioDevice> Open(ToneQueue& queue, int volume, std::string& error);

  // Stops the callback and closes the device; the queue is left as it is.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  int SampleRate() const { return synth_->SampleRate(); }
  int BufferFrames() const { return frames_; }

 private:
  explicit AudioDevice(ToneQueue& queue) : queue_(queue), source_(queue) {}
  static void Fill(void* device, std::uint8_t* stream, int bytes);

  ToneQueue& queue_;
  QueueSource source_;
  std::optional<Synth> synth_;
  std::uint32_t id_ = 0;
  int frames_ = 0;
};

}  // namespace kegel

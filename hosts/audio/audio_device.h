#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "hostkit/sound/device_source.h"
#include "hostkit/sound/synth.h"
#include "os/result.h"

namespace kegel {

// The computer's sound output.  SDL's audio callback pulls every block of
// samples from the synth, which takes them from one source, whatever the host
// (the live tone queue, or what a host that plays the queue itself has handed
// on); the mute and the volume apply to whatever it plays.  While it plays,
// the callback never locks and never allocates.
//
// While the source has nothing the device sleeps: once a block has been all
// silence, the callback waits (on a condition variable, at most a second at a
// time) until the source has sound again and Wake is called, so the audio
// thread does not wake hundreds of times a second to play silence, and the
// first sound after the wait is rendered at once instead of at the next
// period.
class AudioDevice final {
 public:
  static constexpr int kPreferredRate = 48000;
  static constexpr int kMostFrames = 512;

  // Opens the default output at 48000 Hz (or the rate the device gives) with
  // a buffer of 512 frames, mono, silent until Play.  `volume` is in percent
  // (0-100).  Without a device: the Error saying why.
  static Result<std::unique_ptr<AudioDevice>> Open(int volume);

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Begins playing `source`, which must stay until Stop returns.  Once only.
  void Play(DeviceSource& source);
  // From any thread, after the source has got something new: wakes the
  // callback if it sleeps.  Cheap; never blocks for long.
  void Wake();
  // Closes the device: no callback runs once this returns, and the source is
  // not touched afterwards.
  void Stop();

  // From any thread: silence the output, or let it sound again.  The source
  // plays on either way, so the game keeps its pace.
  void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }

  int SampleRate() const { return synth_->SampleRate(); }
  int BufferFrames() const { return frames_; }

 private:
  AudioDevice() = default;
  static void Fill(void* device, std::uint8_t* stream, int bytes);
  // On the audio thread: waits until the source has sound, the device stops
  // or a second has passed.
  void SleepWhileIdle();

  DeviceSource* source_ = nullptr;
  std::optional<Synth> synth_;
  std::uint32_t id_ = 0;
  int frames_ = 0;
  std::atomic<bool> muted_{false};
  bool idle_ = false;  // the last block was all silence (audio thread only)
  // The sleep of an idle callback, and its end.
  std::mutex sleep_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace kegel

#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "hostkit/sound/synth.h"
#include "hosts/window/sound/tone_consumer.h"
#include "os/result.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// The speaker on the computer's sound output: the consumer of the tone queue
// when a sound device opens.  SDL's audio callback pulls every block of
// samples from the synth, and the synth consumes the queue as it renders, so
// the queue is read at every callback; while it plays, the callback never
// locks and never allocates.
//
// While nothing is queued the device sleeps: once a block has been all
// silence, the callback waits (on a condition variable, at most a second at a
// time) until a tone is queued, so the audio thread does not wake hundreds of
// times a second to play silence, and the first tone after the wait is
// rendered at once instead of at the next period.
class AudioDevice final : public ToneConsumer {
 public:
  static constexpr int kPreferredRate = 48000;
  static constexpr int kMostFrames = 512;

  // Opens the default output at 48000 Hz (or the rate the device gives) with
  // a buffer of 512 frames, mono, silent until Start.  `volume` is in percent
  // (0-100).  Without a device: the Error saying why.
  static Result<std::unique_ptr<AudioDevice>> Open(int volume);

  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Begins consuming `queue`, which must stay until Stop returns.
  void Start(ToneQueue& queue) override;
  // Begins playing what `source` gives instead of a queue, for a host that
  // plays the queue itself and hands on what played; `source` must stay until
  // Stop returns.
  void Play(SoundSource& source);
  // Wakes the callback if it sleeps.
  void Queued() override;
  // Closes the device: no callback runs once this returns, and the queue is
  // not touched afterwards.
  void Stop() override;

  // From any thread: silence the output, or let it sound again.  The queue
  // plays on either way, so the game keeps its pace.
  void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }

  int SampleRate() const { return synth_->SampleRate(); }
  int BufferFrames() const { return frames_; }

 private:
  // The queue as the callback reads it.  What a block consumes is in the
  // device's buffer, heard during the next period: the queue counts it as
  // still sounding until the next block begins.
  class BufferedSource final : public SoundSource {
   public:
    explicit BufferedSource(ToneQueue& queue) : queue_(queue) {}
    void BeginBlock() {
      consumed_ = 0;
      queue_.SetUnheard(0);
    }
    ToneQueue::Segment Current() override { return queue_.Current(); }
    std::uint16_t Following() override { return queue_.Following(); }
    void Advance(std::uint64_t ticks) override {
      // Counted before the queue lets go of them, so a wait never misses them.
      consumed_ += ticks;
      queue_.SetUnheard(consumed_);
      queue_.Advance(ticks);
    }

   private:
    ToneQueue& queue_;
    std::uint64_t consumed_ = 0;
  };

  AudioDevice() = default;
  static void Fill(void* device, std::uint8_t* stream, int bytes);
  // On the audio thread: waits until a tone is queued, the device stops or a
  // second has passed.
  void SleepWhileIdle();

  ToneQueue* queue_ = nullptr;
  std::optional<BufferedSource> source_;
  SoundSource* played_ = nullptr;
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

#pragma once

#include <cstdint>

#include "hostkit/sound/device_source.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// The live tone queue as the audio device hears it: the device consumes it as
// it renders, and what a block consumes is in the device's buffer, heard
// during the next period, so the queue counts it as still sounding until the
// next block begins.  A wait for the sound to end then lasts until it has been
// heard.
class HeardQueue final : public DeviceSource {
 public:
  explicit HeardQueue(ToneQueue& queue) : queue_(queue) {}

  void BeginBlock() override {
    consumed_ = 0;
    queue_.SetUnheard(0);
  }
  bool HasSound() override { return queue_.Current().ticks != 0; }
  void Stopped() override { queue_.SetUnheard(0); }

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

}  // namespace kegel

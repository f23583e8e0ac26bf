#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "hostkit/sound/device_source.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// What played, on its way from a host that plays the tone queue itself (in
// virtual time) to the audio device.  The host hands on each piece as the
// wait that plays it begins, and the device plays the pieces a little behind
// (kLead), so it does not run dry between two waits; once nothing more comes
// for a while (Flush) it plays what is left at once.  One producer (the
// program's thread), one consumer (the audio callback), no locks.
class PlayedPieces final : public PlayedSink, public DeviceSource {
 public:
  static constexpr std::uint64_t kLead = 24;  // music ticks, about 41 ms

  // Called on the producer's thread whenever something new may be played
  // (the device's Wake); set before the producer starts.
  void OnNews(std::function<void()> news) { news_ = std::move(news); }

  // --- producer ---
  void Played(std::uint16_t divisor, std::uint64_t ticks) override;
  void Flush();

  // --- consumer ---
  bool HasSound() override;
  ToneQueue::Segment Current() override;
  std::uint16_t Following() override;
  void Advance(std::uint64_t ticks) override;

 private:
  struct Piece {
    std::uint16_t divisor = 0;
    std::uint32_t ticks = 0;
  };
  static constexpr std::uint32_t kRing = 4096;

  std::function<void()> news_;
  std::array<Piece, kRing> ring_{};
  std::atomic<std::uint32_t> head_{0};
  std::atomic<std::uint32_t> tail_{0};
  std::atomic<std::uint64_t> pushed_{0};       // ticks handed on
  std::atomic<std::uint64_t> flushedUpTo_{0};  // ticks that may play at once
  // Owned by the consumer.
  std::uint64_t consumed_ = 0;
  std::uint32_t done_ = 0;  // ticks played of the piece at the head
  bool primed_ = false;
};

}  // namespace kegel

#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace kegel {

// The PC timer's input clock; every sound and time rate derives from it.
inline constexpr std::uint32_t kTimerHz = 1193182;
// One music tick is 2048 timer cycles (about 1/582.6 s), 1/32 of a clock tick.
inline constexpr std::uint32_t kCyclesPerMusicTick = 2048;
inline constexpr std::uint32_t kCyclesPerClockTick = 65536;

// One queued tone: a pitch (the timer divisor, 0 for silence), the music ticks
// it sounds and the music ticks of silence after it.  A pause is an entry of
// divisor 0 that "sounds" silence for its whole time, with no silent part.
struct ToneEntry {
  std::uint16_t divisor = 0;
  std::uint32_t sounding = 0;
  std::uint16_t silent = 0;
  bool operator==(const ToneEntry&) const = default;
};

// Receives what the consumer played, piece by piece, in order: `ticks` music
// ticks at `divisor` (0 for silence, also while the queue is idle).
class PlayedSink {
 public:
  virtual ~PlayedSink() = default;
  virtual void Played(std::uint16_t divisor, std::uint64_t ticks) = 0;
};

// The speaker's queue: at most 32 waiting entries behind the one playing.  One
// producer (the game) and one consumer (the audio callback or the headless
// clock) share it through a lock-free single-producer single-consumer ring.
//
// The ring holds the playing entry too, at its head: an entry queued while the
// speaker is idle counts as playing at once, even before the consumer has run,
// because the speaker starts it without waiting for a free slot.
class ToneQueue {
 public:
  static constexpr std::uint32_t kCapacity = 32;

  // --- producer side ---
  bool Full() const;
  // Queues an entry; the caller waits for room first (Full() is false).
  void Push(const ToneEntry& entry);
  // Music ticks until there is room: until the playing entry has ended and the
  // next one has left the queue (0 when there is room).
  std::uint64_t TicksUntilRoom() const;
  // Music ticks until nothing waits and the playing entry has at most `leave`
  // ticks left, counting what the consumer has made but is not yet heard.
  std::uint64_t TicksUntilDrained(std::uint64_t leave) const;

  // --- consumer side ---
  // What sounds now: the divisor (0 for silence) and the music ticks it goes
  // on before the next change; no ticks when nothing is queued.
  struct Segment {
    std::uint16_t divisor = 0;
    std::uint64_t ticks = 0;
  };
  Segment Current();
  // The divisor that sounds when the current segment ends (0 for silence,
  // also when nothing is queued yet).
  std::uint16_t Following();
  // Plays `ticks` music ticks: the running entry counts down and the next one
  // starts at once, without a gap.
  void Advance(std::uint64_t ticks, PlayedSink* sink = nullptr);
  // A consumer that renders ahead (a sound device filling its buffer) tells
  // how many of the ticks it has consumed are still to be heard, so a wait for
  // the sound to end lasts until it has been heard.
  void SetUnheard(std::uint64_t ticks) { unheard_.store(ticks, std::memory_order_release); }

 private:
  // A power of two above kCapacity + 1, so the slot of the playing entry is
  // never reused while it plays.
  static constexpr std::uint32_t kRingSize = 64;

  bool Load();
  const ToneEntry& Slot(std::uint32_t index) const { return ring_[index % kRingSize]; }
  // The remaining ticks of the entry at the head, as far as the producer knows.
  std::uint64_t HeadLeft(std::uint32_t head) const;
  static std::uint64_t Length(const ToneEntry& entry) {
    return std::uint64_t{entry.sounding} + entry.silent;
  }

  std::array<ToneEntry, kRingSize> ring_{};
  std::atomic<std::uint32_t> head_{0};  // the playing entry (consumer)
  std::atomic<std::uint32_t> tail_{0};  // the next free slot (producer)
  // The head entry's remaining ticks once the consumer has started it, 0
  // before; written by the consumer only.
  std::atomic<std::uint64_t> playingLeft_{0};
  std::atomic<std::uint64_t> unheard_{0};
  // Owned by the consumer: the head entry as it counts down.
  bool loaded_ = false;
  ToneEntry playing_{};
  std::uint32_t soundingLeft_ = 0;
  std::uint32_t silentLeft_ = 0;
};

}  // namespace kegel

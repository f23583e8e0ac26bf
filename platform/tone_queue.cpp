/*
 * Passes tones through a ring from one producer thread to one consumer thread without a lock. Push
 * moves only tail_, and StartNext, reached through Current and Advance, moves only head_. The
 * consumer publishes what is left of the playing entry in playingLeft_, from which the producer
 * works out its waits.
 */
#include "platform/tone_queue.h"

#include <algorithm>

namespace kegel {

bool ToneQueue::Full() const {
  return tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire) >= kCapacity;
}

// Does not check for room: the caller must see Full() return false first, or an unplayed entry is
// overwritten.
void ToneQueue::Push(const ToneEntry& entry) {
  const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
  ring_[tail % kCapacity] = entry;
  // Released after the entry is written, so a consumer that sees the new tail also sees the entry.
  tail_.store(tail + 1, std::memory_order_release);
}

std::uint64_t ToneQueue::TicksUntilRoom() const {
  if (!Full()) return 0;
  const std::uint64_t left = playingLeft_.load(std::memory_order_acquire);
  // Never 0 while the queue is full, so a caller that waits this long makes progress.
  return left > 0 ? left : 1;
}

std::uint64_t ToneQueue::TicksUntilDrained(std::uint64_t leave) const {
  const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
  std::uint64_t total = playingLeft_.load(std::memory_order_acquire);
  for (std::uint32_t i = head_.load(std::memory_order_acquire); i != tail; ++i) {
    total += Length(ring_[i % kCapacity]);
  }
  return total > leave ? total - leave : 0;
}

bool ToneQueue::StartNext() {
  std::uint32_t head = head_.load(std::memory_order_relaxed);
  const std::uint32_t tail = tail_.load(std::memory_order_acquire);
  // An entry of no length plays nothing and is passed over.
  while (head != tail && Length(ring_[head % kCapacity]) == 0) ++head;
  if (head == tail) {
    head_.store(head, std::memory_order_release);
    return false;
  }
  // Copied before head_ moves on, since the producer may then reuse the slot.
  playing_ = ring_[head % kCapacity];
  soundingLeft_ = playing_.sounding;
  silentLeft_ = playing_.silent;
  playingLeft_.store(Length(playing_), std::memory_order_release);
  head_.store(head + 1, std::memory_order_release);
  return true;
}

ToneQueue::Segment ToneQueue::Current() {
  if (soundingLeft_ == 0 && silentLeft_ == 0 && !StartNext()) return {};
  if (soundingLeft_ > 0) return {playing_.divisor, soundingLeft_};
  return {0, silentLeft_};
}

void ToneQueue::Advance(std::uint64_t ticks, PlayedSink* sink) {
  while (ticks > 0) {
    const Segment segment = Current();
    if (segment.ticks == 0) {
      // An empty queue counts as silence, so the sink still accounts for the remaining ticks.
      if (sink != nullptr) sink->Played(0, ticks);
      return;
    }
    const std::uint64_t step = std::min(ticks, segment.ticks);
    if (sink != nullptr) sink->Played(segment.divisor, step);
    if (soundingLeft_ > 0) {
      soundingLeft_ -= static_cast<std::uint32_t>(step);
    } else {
      silentLeft_ -= static_cast<std::uint32_t>(step);
    }
    ticks -= step;
    playingLeft_.store(std::uint64_t{soundingLeft_} + silentLeft_, std::memory_order_release);
    // Starting the next entry at once frees its slot without waiting for another call.
    if (soundingLeft_ == 0 && silentLeft_ == 0) StartNext();
  }
}

}  // namespace kegel

/*
 * Passes tones from a producer to a consumer through a ring indexed by two counters that only
 * rise. Push fills a slot and then moves the tail; Advance counts the head entry down through
 * Current and Load, and moves the head when the entry ends. The consumer publishes the remaining
 * ticks, from which the producer works out its waits.
 */
#include "pc/sound/tone_queue.h"

#include <algorithm>

namespace kegel {

bool ToneQueue::Full() const {
  // The head entry is counted too, so the queue is full at 33: one playing and 32 waiting.
  // Unsigned subtraction stays right when the counters wrap around.
  return tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire) > kCapacity;
}

void ToneQueue::Push(const ToneEntry& entry) {
  const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
  ring_[tail % kRingSize] = entry;
  // The release store comes after the slot is written, so a consumer that sees the new tail also
  // sees the entry.
  tail_.store(tail + 1, std::memory_order_release);
}

std::uint64_t ToneQueue::HeadLeft(std::uint32_t head) const {
  if (head == tail_.load(std::memory_order_relaxed)) return 0;
  // Read after the head: a value of the entry before or after it only makes
  // the answer too large, never too small, and the waits check again.
  const std::uint64_t left = playingLeft_.load(std::memory_order_acquire);
  return left > 0 ? left : Length(Slot(head));
}

std::uint64_t ToneQueue::TicksUntilRoom() const {
  if (!Full()) return 0;
  // At least 1, so that 0 is left to mean there is room.
  return std::max<std::uint64_t>(HeadLeft(head_.load(std::memory_order_acquire)), 1);
}

std::uint64_t ToneQueue::TicksUntilDrained(std::uint64_t leave) const {
  const std::uint32_t head = head_.load(std::memory_order_acquire);
  const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
  std::uint64_t total = HeadLeft(head) + unheard_.load(std::memory_order_acquire);
  // Comparing distances from the head survives counter wraparound and skips the loop for an empty
  // queue.
  for (std::uint32_t i = head + 1; i - head < tail - head; ++i) total += Length(Slot(i));
  return total > leave ? total - leave : 0;
}

bool ToneQueue::Load() {
  std::uint32_t head = head_.load(std::memory_order_relaxed);
  const std::uint32_t tail = tail_.load(std::memory_order_acquire);
  // An entry of no length plays nothing and is passed over.
  while (head != tail && Length(Slot(head)) == 0) head_.store(++head, std::memory_order_release);
  if (head == tail) return false;
  playing_ = Slot(head);
  soundingLeft_ = playing_.sounding;
  silentLeft_ = playing_.silent;
  loaded_ = true;
  playingLeft_.store(Length(playing_), std::memory_order_release);
  return true;
}

ToneQueue::Segment ToneQueue::Current() {
  if (!loaded_ && !Load()) return {};
  if (soundingLeft_ > 0) return {playing_.divisor, soundingLeft_};
  return {0, silentLeft_};
}

std::uint16_t ToneQueue::Following() {
  if (!loaded_ && !Load()) return 0;
  // The current tone is followed by its own silent part.
  if (soundingLeft_ > 0 && silentLeft_ > 0) return 0;
  const std::uint32_t tail = tail_.load(std::memory_order_acquire);
  for (std::uint32_t i = head_.load(std::memory_order_relaxed) + 1; i != tail; ++i) {
    const ToneEntry& next = Slot(i);
    if (next.sounding > 0) return next.divisor;
    if (next.silent > 0) return 0;
  }
  return 0;
}

void ToneQueue::Advance(std::uint64_t ticks, PlayedSink* sink) {
  while (ticks > 0) {
    const Segment segment = Current();
    if (segment.ticks == 0) {
      if (sink != nullptr) sink->Played(0, ticks);
      return;
    }
    // With 5 sounding and 3 silent ticks, advancing 6 plays 5 at the divisor, then 1 of silence,
    // and leaves 2.
    const std::uint64_t step = std::min(ticks, segment.ticks);
    if (sink != nullptr) sink->Played(segment.divisor, step);
    if (soundingLeft_ > 0) {
      soundingLeft_ -= static_cast<std::uint32_t>(step);
    } else {
      silentLeft_ -= static_cast<std::uint32_t>(step);
    }
    ticks -= step;
    if (soundingLeft_ == 0 && silentLeft_ == 0) {
      // The entry has ended: its slot is free and the next one starts at once.
      loaded_ = false;
      // Cleared before the head moves, so a producer that sees the new head cannot read the ended
      // entry's ticks.
      playingLeft_.store(0, std::memory_order_relaxed);
      head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    } else {
      playingLeft_.store(std::uint64_t{soundingLeft_} + silentLeft_, std::memory_order_release);
    }
  }
}

}  // namespace kegel

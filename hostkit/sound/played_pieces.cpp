/*
 * Carries pieces of tone from the program's thread to the audio callback through a ring in which
 * each index has one writer. Played fills a slot and then publishes it through tail_; Advance uses
 * up the piece at head_ and then frees its slot.
 */
#include "hostkit/sound/played_pieces.h"

#include <algorithm>
#include <limits>

namespace kegel {

void PlayedPieces::Played(std::uint16_t divisor, std::uint64_t ticks) {
  const bool some = ticks > 0;
  while (ticks > 0) {
    const auto piece = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(ticks, std::numeric_limits<std::uint32_t>::max()));
    // The indices run on and wrap at 2^32, a multiple of kRing, so difference and remainder stay
    // right: tail 2 and head 4294967294 make 4 pieces.
    const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
    // A device that has stopped taking pieces loses the newest ones.
    if (tail - head_.load(std::memory_order_acquire) == kRing) return;
    ring_[tail % kRing] = {divisor, piece};
    // Added before tail_ is released, so a consumer that sees the piece also sees its ticks
    // counted.
    pushed_.fetch_add(piece, std::memory_order_relaxed);
    tail_.store(tail + 1, std::memory_order_release);
    ticks -= piece;
  }
  if (some && news_) news_();
}

void PlayedPieces::Flush() {
  flushedUpTo_.store(pushed_.load(std::memory_order_relaxed), std::memory_order_release);
  if (news_) news_();
}

bool PlayedPieces::HasSound() {
  return head_.load(std::memory_order_relaxed) != tail_.load(std::memory_order_acquire);
}

ToneQueue::Segment PlayedPieces::Current() {
  const std::uint32_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) {
    // Running dry means that the next piece waits for a new lead.
    primed_ = false;
    return {};
  }
  if (!primed_) {
    const std::uint64_t buffered = pushed_.load(std::memory_order_relaxed) - consumed_;
    // With 10 ticks buffered it stays silent, and at 24 it starts; a flush that reaches past
    // consumed_ starts it at once.
    if (buffered < kLead && consumed_ >= flushedUpTo_.load(std::memory_order_acquire)) return {};
    primed_ = true;
  }
  const Piece& piece = ring_[head % kRing];
  return {piece.divisor, piece.ticks - done_};
}

std::uint16_t PlayedPieces::Following() {
  const std::uint32_t next = head_.load(std::memory_order_relaxed) + 1;
  if (next == tail_.load(std::memory_order_acquire)) return 0;
  return ring_[next % kRing].divisor;
}

void PlayedPieces::Advance(std::uint64_t ticks) {
  std::uint32_t head = head_.load(std::memory_order_relaxed);
  while (ticks > 0 && head != tail_.load(std::memory_order_acquire)) {
    const Piece& piece = ring_[head % kRing];
    const auto step =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(ticks, piece.ticks - done_));
    done_ += step;
    consumed_ += step;
    ticks -= step;
    if (done_ == piece.ticks) {
      done_ = 0;
      // The last step for a piece, since the producer may overwrite the slot once it sees the new
      // head.
      head_.store(++head, std::memory_order_release);
    }
  }
}

}  // namespace kegel

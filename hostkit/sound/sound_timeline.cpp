/*
 * Joins what was played into pieces of one pitch and lets a Playback cursor walk them again. Empty
 * pieces are never stored, and done_ stays below the current piece's length, so Current gives zero
 * ticks only at the end.
 */
#include "hostkit/sound/sound_timeline.h"

#include <algorithm>

namespace kegel {

void SoundTimeline::Played(std::uint16_t divisor, std::uint64_t ticks) {
  if (ticks == 0) return;
  ticks_ += ticks;
  if (!pieces_.empty() && pieces_.back().divisor == divisor) {
    pieces_.back().ticks += ticks;
  } else {
    pieces_.push_back({ticks, divisor});
  }
}

ToneQueue::Segment SoundTimeline::Playback::Current() {
  if (piece_ >= timeline_.pieces_.size()) return {};
  const Piece& piece = timeline_.pieces_[piece_];
  return {piece.divisor, piece.ticks - done_};
}

std::uint16_t SoundTimeline::Playback::Following() {
  return piece_ + 1 < timeline_.pieces_.size() ? timeline_.pieces_[piece_ + 1].divisor : 0;
}

void SoundTimeline::Playback::Advance(std::uint64_t ticks) {
  // Advancing 7 ticks over pieces of 5 and 4 ends in the second with done_ at 2.
  while (ticks > 0 && piece_ < timeline_.pieces_.size()) {
    const std::uint64_t step = std::min(ticks, timeline_.pieces_[piece_].ticks - done_);
    done_ += step;
    ticks -= step;
    if (done_ == timeline_.pieces_[piece_].ticks) {
      ++piece_;
      done_ = 0;
    }
  }
}

}  // namespace kegel

/*
 * Joins the sound messages of a room into one queue of pieces and renders it to samples by the
 * page's clock. Take appends pieces and pumps at once; Pump renders up to the due frame, while the
 * synth draws on the queue through Pieces. Positions are kept in two units: rendered_ in sample
 * frames, queuedEnd_ in music ticks.
 */
#include "hosts/page/remote_speaker.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "hosts/page/page_bridge.h"

namespace kegel {
namespace {

// A gap of silence longer than this between two pieces is a rest: the next
// piece starts afresh.
constexpr std::uint64_t kLongestGap = 1200;  // music ticks, about two seconds

}  // namespace

RemoteSpeaker::RemoteSpeaker() : synth_(kSampleRate, 1.0) {}

ToneQueue::Segment RemoteSpeaker::Pieces::Current() {
  if (queue.empty()) return {};
  return {queue.front().divisor, queue.front().ticks};
}

std::uint16_t RemoteSpeaker::Pieces::Following() {
  return queue.size() > 1 ? queue[1].divisor : 0;
}

// One advance may span pieces: with 3 and 5 ticks queued, 4 ticks drop the first and leave 4 of
// the second.
void RemoteSpeaker::Pieces::Advance(std::uint64_t ticks) {
  while (ticks > 0 && !queue.empty()) {
    const std::uint64_t step = std::min<std::uint64_t>(ticks, queue.front().ticks);
    queue.front().ticks -= static_cast<std::uint32_t>(step);
    ticks -= step;
    if (queue.front().ticks == 0) queue.pop_front();
  }
}

std::int64_t RemoteSpeaker::FrameAt(double seconds) {
  return static_cast<std::int64_t>(std::floor(seconds * kSampleRate));
}

void RemoteSpeaker::Take(const SoundMessage& sound, double seconds) {
  if (sound.pieces.empty()) return;
  // The test for an earlier start comes first, so the unsigned subtraction cannot wrap. With
  // queuedEnd_ at 1000, a start at 1300 gets 300 ticks of silence before it; starts at 900 or 2300
  // are fresh and get none.
  const bool fresh =
      !busy_ || sound.startTick < queuedEnd_ || sound.startTick - queuedEnd_ > kLongestGap;
  if (fresh) {
    // The maximum keeps an idle speaker from going back over frames it already made ahead of the
    // clock.
    if (!busy_) rendered_ = std::max(rendered_, FrameAt(seconds));
  } else if (sound.startTick > queuedEnd_) {
    pieces_.queue.push_back({0, static_cast<std::uint32_t>(sound.startTick - queuedEnd_)});
  }
  std::uint64_t end = sound.startTick;
  for (const SoundPiece& piece : sound.pieces) {
    // Empty pieces stay out, so the front of the queue always has ticks left to play.
    if (piece.ticks == 0) continue;
    pieces_.queue.push_back(piece);
    end += piece.ticks;
  }
  queuedEnd_ = end;
  if (!busy_) {
    busy_ = true;
    kegel_page_sound_busy(1);
  }
  Pump(seconds);
}

void RemoteSpeaker::RenderUntil(std::int64_t frame) {
  while (busy_ && rendered_ < frame) {
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(frame - rendered_, block_.size()));
    const std::size_t made = synth_.Render(pieces_, std::span(block_.data(), count));
    if (output_ && made > 0) kegel_page_sound(block_.data(), static_cast<int>(made));
    rendered_ += static_cast<std::int64_t>(made);
    // Fewer samples than asked for means the queue has run out.
    if (made < count) {
      busy_ = false;
      kegel_page_sound_busy(0);
    }
  }
}

void RemoteSpeaker::Pump(double seconds) {
  RenderUntil(FrameAt(seconds) + (output_ ? kLeadFrames : 0));
}

}  // namespace kegel

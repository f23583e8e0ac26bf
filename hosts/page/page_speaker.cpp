#include "hosts/page/page_speaker.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "hosts/page/page_bridge.h"

namespace kegel {

PageSpeaker::PageSpeaker(ToneQueue& queue)
    : queue_(queue), source_(queue), synth_(kSampleRate, 1.0) {}

std::int64_t PageSpeaker::FrameAt(double seconds) {
  return static_cast<std::int64_t>(std::floor(seconds * kSampleRate));
}

void PageSpeaker::Queued(double seconds) {
  if (busy_) return;
  busy_ = true;
  rendered_ = std::max(rendered_, FrameAt(seconds));
  kegel_page_sound_busy(1);
}

void PageSpeaker::RenderUntil(std::int64_t frame) {
  while (busy_ && rendered_ < frame) {
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(frame - rendered_, block_.size()));
    const std::size_t made = synth_.Render(source_, std::span(block_.data(), count));
    if (output_ && made > 0) kegel_page_sound(block_.data(), static_cast<int>(made));
    rendered_ += static_cast<std::int64_t>(made);
    if (made < count) {
      // The queue has played out; the synth starts afresh with the next tone.
      busy_ = false;
      kegel_page_sound_busy(0);
    }
  }
}

void PageSpeaker::Pump(double seconds) {
  const std::int64_t now = FrameAt(seconds);
  RenderUntil(now + (output_ ? kLeadFrames : 0));
  // What has been made but not heard yet still counts as sounding, so that a
  // wait for the sound to end lasts until it has been heard.
  const std::int64_t ahead = std::max<std::int64_t>(rendered_ - now, 0);
  queue_.SetUnheard(static_cast<std::uint64_t>(ahead) * kTimerHz /
                    (std::uint64_t{kCyclesPerMusicTick} * kSampleRate));
}

}  // namespace kegel

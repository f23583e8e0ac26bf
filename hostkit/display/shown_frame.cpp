#include "hostkit/display/shown_frame.h"

#include <algorithm>

#include "hostkit/time/display_times.h"

namespace kegel {
namespace {

bool SomethingBlinks(const VideoFrame& frame) {
  if (frame.mode != screen_mode::kText) return false;
  if (frame.cursorShown) return true;
  return std::any_of(frame.cells.begin(), frame.cells.end(),
                     [](const Cell& cell) { return (cell.attr & 0x80) != 0; });
}

}  // namespace

bool ShownFrame::Update(const Video& video, double seconds) {
  bool render = !haveFrame_;
  // The generation is read before the copy: a change made during the copy
  // then shows at the next update.
  const std::uint64_t generation = video.Generation();
  if (render || generation != generation_) {
    generation_ = generation;
    video.Snapshot(frame_);
    blinks_ = SomethingBlinks(frame_);
    haveFrame_ = true;
    render = true;
  }
  const bool visible = !blinks_ || kegel::BlinkVisible(seconds);
  if (visible != blinkVisible_) render = true;
  blinkVisible_ = visible;
  return render;
}

}  // namespace kegel

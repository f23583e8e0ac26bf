/*
 * Turns the latest video frame into RGBA bytes, but only when the frame or its visible blink phase
 * has changed. Update also records whether anything blinks, and SecondsToNextBlink relies on that
 * record.
 */
#include "platform/web/page_display.h"

#include <algorithm>
#include <cmath>

namespace kegel {
namespace {

// The text display refreshes at 70 Hz and flips its blink phase every 32
// refreshes.
constexpr double kBlinkPhaseSeconds = 32.0 / 70.0;

bool SomethingBlinks(const VideoFrame& frame) {
  if (frame.mode != 0) return false;
  if (frame.cursorShown) return true;
  return std::any_of(frame.cells.begin(), frame.cells.end(),
                     [](const Cell& cell) { return (cell.attr & 0x80) != 0; });
}

}  // namespace

bool PageDisplay::Update(const Video& video, double seconds) {
  bool render = !haveFrame_;
  // Read before the snapshot, so a change landing between the two is drawn again next time and not
  // missed.
  const std::uint64_t generation = video.Generation();
  if (render || generation != generation_) {
    generation_ = generation;
    video.Snapshot(frame_);
    blinks_ = SomethingBlinks(frame_);
    render = true;
  }
  // A frame without blinking stays in the visible phase, so passing time alone never redraws it.
  const bool visible = !blinks_ || BlinkVisible(seconds);
  if (visible != blinkVisible_) render = true;
  blinkVisible_ = visible;
  if (!render) return false;
  RenderFrame(frame_, blinkVisible_, image_);
  haveFrame_ = true;
  rgba_.resize(image_.pixels.size() * 4);
  std::uint8_t* out = rgba_.data();
  for (const std::uint32_t pixel : image_.pixels) {
    *out++ = static_cast<std::uint8_t>(pixel >> 16);
    *out++ = static_cast<std::uint8_t>(pixel >> 8);
    *out++ = static_cast<std::uint8_t>(pixel);
    *out++ = 0xFF;
  }
  return true;
}

double PageDisplay::SecondsToNextBlink(double seconds) const {
  if (!blinks_) return -1;
  // At 0.5 seconds one phase of about 0.457 has passed, so the next flip is at 0.914, some 0.414
  // away.
  const double phase = std::floor(std::max(seconds, 0.0) / kBlinkPhaseSeconds);
  return (phase + 1) * kBlinkPhaseSeconds - seconds;
}

}  // namespace kegel

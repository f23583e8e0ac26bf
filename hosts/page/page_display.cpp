#include "hosts/page/page_display.h"

#include <algorithm>
#include <cmath>

namespace kegel {
namespace {

// The text display refreshes at 70 Hz and flips its blink phase every 32
// refreshes.
constexpr double kBlinkPhaseSeconds = 32.0 / 70.0;

}  // namespace

bool PageDisplay::Update(const Video& video, double seconds) {
  if (!shown_.Update(video, seconds)) return false;
  Render();
  return true;
}

bool PageDisplay::Update(const VideoFrame& frame, std::uint64_t generation, double seconds) {
  if (!shown_.Update(frame, generation, seconds)) return false;
  Render();
  return true;
}

void PageDisplay::Render() {
  RenderFrame(shown_.Frame(), shown_.BlinkVisible(), image_);
  rgba_.resize(image_.pixels.size() * 4);
  std::uint8_t* out = rgba_.data();
  for (const std::uint32_t pixel : image_.pixels) {
    *out++ = static_cast<std::uint8_t>(pixel >> 16);
    *out++ = static_cast<std::uint8_t>(pixel >> 8);
    *out++ = static_cast<std::uint8_t>(pixel);
    *out++ = 0xFF;
  }
}

double PageDisplay::SecondsToNextBlink(double seconds) const {
  if (!shown_.Blinks()) return -1;
  const double phase = std::floor(std::max(seconds, 0.0) / kBlinkPhaseSeconds);
  return (phase + 1) * kBlinkPhaseSeconds - seconds;
}

}  // namespace kegel

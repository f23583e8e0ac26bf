/*
 * Turns the program's screen into RGBA bytes, redrawing only when the shown frame reports a
 * change; until then the size and bytes stay those of the last redraw.
 */
#include "hosts/page/page_display.h"

#include "hostkit/time/display_times.h"

namespace kegel {

bool PageDisplay::Update(const Video& video, double seconds) {
  if (!shown_.Update(video, seconds)) return false;
  RenderFrame(shown_.Frame(), shown_.BlinkVisible(), image_);
  rgba_.resize(image_.pixels.size() * 4);
  std::uint8_t* out = rgba_.data();
  // The pixel 0x123456 becomes the bytes 12 34 56 FF, so the picture is opaque throughout.
  for (const std::uint32_t pixel : image_.pixels) {
    *out++ = static_cast<std::uint8_t>(pixel >> 16);
    *out++ = static_cast<std::uint8_t>(pixel >> 8);
    *out++ = static_cast<std::uint8_t>(pixel);
    *out++ = 0xFF;
  }
  return true;
}

double PageDisplay::SecondsToNextBlink(double seconds) const {
  if (!shown_.Blinks()) return -1;
  return SecondsToBlinkFlip(seconds);
}

}  // namespace kegel

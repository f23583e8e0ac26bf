#pragma once

#include <cstdint>
#include <vector>

#include "hostkit/display/renderer.h"
#include "hostkit/display/shown_frame.h"
#include "pc/screen/video.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// The picture the page puts on its canvas: the screen rendered at its own
// pixel size, as RGBA bytes.  It is rendered again only when the screen or
// the blink phase of its blinking characters and cursor changed.
class PageDisplay {
 public:
  // Brings the picture up to date for `seconds` of display time; true when
  // it changed.
  bool Update(const Video& video, double seconds);
  // The same for a screen that comes as a copy (a room's screen); its
  // `generation` changes whenever it does.
  bool Update(const VideoFrame& frame, std::uint64_t generation, double seconds);

  const std::uint8_t* Rgba() const { return rgba_.data(); }
  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  // The border colour, 0xRRGGBB.
  std::uint32_t Border() const { return BorderColour(shown_.Frame()) & 0xFFFFFF; }
  // Seconds until the blink phase flips while something blinks, else -1.
  double SecondsToNextBlink(double seconds) const;

 private:
  void Render();

  ShownFrame shown_;
  RgbImage image_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace kegel

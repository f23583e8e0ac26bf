#pragma once

#include <cstdint>

#include "pc/screen/video.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// The screen as a display shows it: a copy of the video memory, taken only
// when the screen changed since the last one, and the blink phase of its
// blinking characters and cursor at the display's time.  The window and the
// page both keep one.
class ShownFrame {
 public:
  // Brings the copy up to date for `seconds` of display time; true when the
  // picture has to be rendered again (the screen changed, the blink phase
  // flipped, or there was no copy yet).
  bool Update(const Video& video, double seconds);
  // The same for a screen that comes as a copy, such as a room's screen in
  // its pages: `generation` changes whenever the copy does.
  bool Update(const VideoFrame& frame, std::uint64_t generation, double seconds);

  // The copy; a display may take its pixels out once rendered, since a
  // screen whose pixels matter has nothing that blinks and is copied afresh
  // at its next change.
  VideoFrame& Frame() { return frame_; }
  const VideoFrame& Frame() const { return frame_; }
  bool BlinkVisible() const { return blinkVisible_; }
  // Whether anything on the screen blinks: only the text screen does, its
  // blinking characters and its cursor.
  bool Blinks() const { return blinks_; }

 private:
  // Takes in what the new copy shows.
  void Took();
  // Brings the blink phase to `seconds`; true when it flipped.
  bool Blink(double seconds);

  VideoFrame frame_;
  bool haveFrame_ = false;
  std::uint64_t generation_ = 0;
  bool blinks_ = false;
  bool blinkVisible_ = true;
};

}  // namespace kegel

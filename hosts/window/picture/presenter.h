#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/display/display_layout.h"
#include "hostkit/display/renderer.h"
#include "hostkit/display/shown_frame.h"
#include "hosts/window/picture/sharp_scaler.h"
#include "hosts/window/picture/window_surface.h"
#include "os/result.h"
#include "pc/screen/video.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// Shows the machine's screen in the window: it copies the screen out of the
// machine only when it changed, renders it only when it or its blink phase
// changed, and then scales only the parts of the picture that differ from the
// one shown, straight into the window's surface, at 4:3 inside its border
// (display_layout.h), sharply (sharp_scaler.h).  Only what it drew goes to the
// screen; the border and the black around it are drawn only when they change.
// Used on the window's thread only.
class Presenter {
 public:
  explicit Presenter(WindowSurface& surface);
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Draws what changed of the screen, its blinking characters or its cursor;
  // `redraw` draws the whole window afresh (it was resized or uncovered).  An
  // Error when SDL cannot draw.
  Result<void> Update(const Video& video, bool redraw);
  // From now on shows `frame` instead of the machine's screen, as it is (its
  // blinking characters in their visible phase).
  void Hold(const VideoFrame& frame);
  // Lines in a box over the picture until the next call; none: no box.
  void SetOverlay(std::vector<std::string> lines);
  bool HasOverlay() const { return !overlay_.empty(); }
  // Milliseconds until the blink phase flips while something on the screen
  // blinks; -1 (wait for ever) otherwise.
  int MillisecondsToNextBlink() const;
  // How many times something was shown.
  std::uint64_t FramesShown() const { return framesShown_; }

 private:
  using Clock = std::chrono::steady_clock;

  // Update's work; throws when an SDL call fails.
  void Present(const Video& video, bool redraw);
  double Seconds(Clock::time_point when) const;
  // Brings the picture up to date with the frame; the areas that changed.
  std::vector<Rect> RenderChanges();
  void Draw(bool repaint);
  // Fills the window around the picture: black, and the border around the
  // picture in its colour; only the border when `borderOnly`.
  void DrawMargins(SDL_Surface& surface, bool borderOnly);
  // Scales the picture's `area` (in pixels of the screen) into the surface.
  void DrawPicture(SDL_Surface& surface, const Rect& area);
  // The picture as the window shows it: with the overlay's box, if any.
  const RgbImage& Picture() const { return overlay_.empty() ? image_ : composed_; }

  WindowSurface& surface_;
  const Clock::time_point start_;
  ShownFrame shown_;
  RgbImage image_;     // the picture of the screen, as the window shows it
  RgbImage rendered_;  // a new picture, before it is compared with the last
  // A graphics screen as it was rendered last: its mode, colours and colour
  // numbers, so that a change of a few pixels renders just those.
  int renderedMode_ = -1;
  std::array<std::uint32_t, 16> renderedColours_{};
  std::vector<std::uint8_t> renderedPixels_;
  std::vector<Rect> changed_;  // the areas of the picture to draw next
  bool held_ = false;
  bool heldChanged_ = false;
  std::vector<std::string> overlay_;
  bool overlayChanged_ = false;
  RgbImage composed_;  // the picture with the overlay's box
  SharpScaler scaler_;
  // What the window shows around the picture, and on which surface.
  const SDL_Surface* drawnOn_ = nullptr;
  int drawnWidth_ = 0;
  int drawnHeight_ = 0;
  DisplayLayout layout_;
  std::uint32_t border_ = 0;
  // The picture in the order of its rows, for surfaces whose pixel format is
  // not the renderer's: scaled here, then converted into the surface.
  std::vector<std::uint32_t> staging_;
  std::vector<SDL_Rect> areas_;
  std::uint64_t framesShown_ = 0;
};

}  // namespace kegel

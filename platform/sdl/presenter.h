#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>

#include "platform/renderer.h"
#include "platform/result.h"
#include "platform/sdl/display_layout.h"
#include "platform/sdl/sharp_scaler.h"
#include "platform/video.h"
#include "platform/video_frame.h"

namespace kegel {

// Shows the machine's screen in the window: it copies the screen out of the
// machine only when it changed, renders and scales it only when it, its blink
// phase or the window's size changed, and draws it at 4:3 inside its border
// (display_layout.h), scaled sharply (sharp_scaler.h).  Used on the window's
// thread only.
class Presenter {
 public:
  explicit Presenter(SDL_Renderer* renderer);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Draws the screen if it changed, its blinking characters or cursor flipped,
  // or `redraw` asks for it (the window was resized or uncovered); an Error
  // when SDL cannot draw.
  Result<void> Update(const Video& video, bool redraw);
  // The textures are gone (the graphics device was reset): make them again.
  void Reset();
  // Milliseconds until the blink phase flips while something on the screen
  // blinks; -1 (wait for ever) otherwise.
  int MillisecondsToNextBlink() const;
  // How many pictures have been shown.
  std::uint64_t FramesShown() const { return framesShown_; }

 private:
  using Clock = std::chrono::steady_clock;

  // Update's work; throws when an SDL call fails.
  void Show(const Video& video, bool redraw);
  double Seconds(Clock::time_point when) const;
  // Notes the rows of the new picture that differ from the last one.
  void NoteChangedRows();
  void Draw();
  // Brings the picture texture up to date with the screen.
  void ScaleStaleRows(int width, int height);
  // The picture texture at `width` x `height`, made anew when the size changed.
  SDL_Texture* PictureTexture(int width, int height);

  SDL_Renderer* renderer_;
  const Clock::time_point start_;
  VideoFrame frame_;
  RgbImage image_;
  RgbImage previous_;
  bool haveFrame_ = false;
  std::uint64_t generation_ = 0;
  bool blinks_ = false;
  bool blinkVisible_ = true;
  SharpScaler scaler_;
  SDL_Texture* picture_ = nullptr;  // the screen scaled to the picture's size
  // The rows of `image_` that `picture_` does not show yet: only they are
  // scaled again, so a blinking cursor or a typed letter costs a few rows.
  SharpScaler::Rows stale_;
  std::uint64_t framesShown_ = 0;
};

}  // namespace kegel

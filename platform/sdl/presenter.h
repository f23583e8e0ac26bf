#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>

#include "platform/renderer.h"
#include "platform/sdl/display_layout.h"
#include "platform/video.h"
#include "platform/video_frame.h"

namespace kegel {

// Shows the machine's screen in the window: it copies the screen out of the
// machine only when it changed, renders it to pixels only when it or its blink
// phase changed, and draws it at 4:3 inside its border (display_layout.h).
// Used on the window's thread only.
class Presenter {
 public:
  explicit Presenter(SDL_Renderer* renderer);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Draws the screen if it changed, its blinking characters or cursor flipped,
  // or `redraw` asks for it (the window was resized or uncovered).  Throws
  // std::runtime_error when SDL cannot draw.
  void Update(const Video& video, bool redraw);
  // The textures are gone (the graphics device was reset): make them again.
  void Reset();
  // Milliseconds until the blink phase flips while something on the screen
  // blinks; -1 (wait for ever) otherwise.
  int MillisecondsToNextBlink() const;
  // How many pictures have been shown.
  std::uint64_t FramesShown() const { return framesShown_; }

 private:
  using Clock = std::chrono::steady_clock;

  double Seconds(Clock::time_point when) const;
  void Upload();
  void Draw();
  SDL_Texture* Texture(SDL_Texture*& texture, int width, int height, int access,
                       SDL_ScaleMode scaling);

  SDL_Renderer* renderer_;
  const Clock::time_point start_;
  VideoFrame frame_;
  RgbImage image_;
  bool haveFrame_ = false;
  std::uint64_t generation_ = 0;
  bool blinks_ = false;
  bool blinkVisible_ = true;
  SDL_Texture* source_ = nullptr;  // the screen at its own size
  SDL_Texture* scaled_ = nullptr;  // the screen at whole multiples of its size
  std::uint64_t framesShown_ = 0;
};

}  // namespace kegel

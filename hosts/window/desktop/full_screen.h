#pragma once

#include <SDL.h>

#include "hostkit/display/display_layout.h"

namespace kegel {

// Switches a window between its place on the desktop and full screen.  Full
// screen is the desktop's own where a window manager gives it.  Without one
// (a bare X server) nothing would honour that request, yet SDL would lay the
// picture out for the whole display in a window that kept its size; there the
// window itself is made borderless and as large as its display, so the
// picture always fills exactly the area that the window really has.
class FullScreen {
 public:
  explicit FullScreen(SDL_Window* window);

  bool On() const { return mode_ != Mode::kOff; }
  void Enter();
  void Leave();
  // Called when the window was moved or resized: while it is not full screen,
  // that is its place to go back to and to remember.
  void NoteMovedOrResized();
  // Notes what a window event says of the window's place; true when the
  // window must be drawn again.
  bool Noted(const SDL_WindowEvent& event);
  // The window's place while it is not full screen.
  const Rect& WindowedPlace() const { return windowed_; }

 private:
  enum class Mode { kOff, kDesktop, kBorderless };

  SDL_Window* window_;
  Mode mode_ = Mode::kOff;
  Rect windowed_;
};

// Whether a window manager looks after `window` (on X, one that says so on
// the root window as window managers do; always on other video systems).
bool WindowManagerRuns(SDL_Window* window);

}  // namespace kegel

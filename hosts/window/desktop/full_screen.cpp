#include "hosts/window/desktop/full_screen.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace kegel {
namespace {

// Where the window is, as a place to put it again: the position of its frame
// (a window manager puts a window's frame where the window asks to be, so
// the position of its inside would creep down by the title bar each time),
// and the size of its inside.
Rect PlaceOf(SDL_Window* window) {
  Rect place;
  SDL_GetWindowPosition(window, &place.x, &place.y);
  SDL_GetWindowSize(window, &place.width, &place.height);
  int top = 0;
  int left = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
    place.x -= left;
    place.y -= top;
  }
  return place;
}

#if defined(SDL_VIDEO_DRIVER_X11)
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// The window that `window`'s _NET_SUPPORTING_WM_CHECK property names, or
// None.  Asked under an error handler that ignores errors, since the window
// it names may be gone (a window manager that has ended leaves the property
// on the root window behind).
::Window SupportingWindow(Display* display, ::Window window, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  XSync(display, False);
  auto* previous = XSetErrorHandler(&IgnoreXError);
  const int status = XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data);
  XSync(display, False);
  XSetErrorHandler(previous);
  ::Window named = None;
  if (status == Success && type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
    named = *reinterpret_cast<::Window*>(data);
  }
  if (data != nullptr) XFree(data);
  return named;
}
#endif

}  // namespace

bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const ::Window root = DefaultRootWindow(display);
  const ::Window named = SupportingWindow(display, root, check);
  // A running window manager's check window names itself.
  return named != None && SupportingWindow(display, named, check) == named;
#else
  (void)window;
  return true;
#endif
}

FullScreen::FullScreen(SDL_Window* window) : window_(window), windowed_(PlaceOf(window)) {}

void FullScreen::Enter() {
  if (On()) return;
  windowed_ = PlaceOf(window_);
  if (WindowManagerRuns(window_)) {
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
      mode_ = Mode::kDesktop;
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
  }
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return;
  mode_ = Mode::kBorderless;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  SDL_SetWindowSize(window_, bounds.w, bounds.h);
  SDL_RaiseWindow(window_);
  SDL_ShowCursor(SDL_DISABLE);
}

void FullScreen::Leave() {
  switch (mode_) {
    case Mode::kOff:
      return;
    case Mode::kDesktop:
      SDL_SetWindowFullscreen(window_, 0);
      break;
    case Mode::kBorderless:
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      break;
  }
  mode_ = Mode::kOff;
  SDL_ShowCursor(SDL_ENABLE);
}

void FullScreen::NoteMovedOrResized() {
  if (!On() && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) {
    windowed_ = PlaceOf(window_);
  }
}

bool FullScreen::Noted(const SDL_WindowEvent& event) {
  if (event.event == SDL_WINDOWEVENT_MOVED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    NoteMovedOrResized();
  }
  return event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_EXPOSED;
}

}  // namespace kegel

/*
 * Times pixel changes in X windows through the Damage extension and presses keys through XTest.
 * Events are taken in by HandleEvents, which marks each watched window with the time of its first
 * damage; WaitForDamage reads the mark of the followed window and DropDamage clears it. To time a
 * key, first Follow a window, then call DropDamage, PressKey and WaitForDamage in that order.
 */
#include "tools/measure/x_display.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace kegel::measure {

XDisplay::XDisplay() {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) throw std::runtime_error("cannot open the X display");
  int error = 0;
  int major = 0;
  int minor = 0;
  int eventBase = 0;
  // The Damage query also fills damageEvent_, the base number by which HandleEvents recognises
  // damage events.
  if (XTestQueryExtension(display_, &eventBase, &error, &major, &minor) == 0 ||
      XDamageQueryExtension(display_, &damageEvent_, &error) == 0) {
    // A constructor that throws runs no destructor, so the connection is closed here.
    XCloseDisplay(display_);
    throw std::runtime_error("the X display lacks the XTest or Damage extension");
  }
}

XDisplay::~XDisplay() {
  XCloseDisplay(display_);
}

// Call this before starting the program to be timed, so that its window is watched from creation.
// Xlib buffers requests; the flush sends this one at once.
void XDisplay::WatchNewWindows() {
  XSelectInput(display_, XDefaultRootWindow(display_), SubstructureNotifyMask);
  XFlush(display_);
}

// A window can come here twice, from its creation and from Follow, but gets one damage object. Raw
// rectangles are reported as they occur, without the damage having to be subtracted in between.
void XDisplay::Watch(Window window) {
  for (const Watched& watched : watched_) {
    if (watched.window == window) return;
  }
  watched_.push_back({window, XDamageCreate(display_, window, XDamageReportRawRectangles), {}});
}

// The pointer leads into watched_, so it holds only until Watch adds another window.
XDisplay::Watched* XDisplay::Followed() {
  for (Watched& watched : watched_) {
    if (watched.window == window_) return &watched;
  }
  return nullptr;
}

std::string XDisplay::NameOf(Window window) {
  char* name = nullptr;
  std::string result;
  if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
    result = name;
    XFree(name);
  }
  return result;
}

// Searches depth first, skipping unviewable windows with all they contain. A depth of 2 covers
// three levels below the parent. The loop ends on a find instead of returning, so that the list of
// children is still freed.
std::optional<Window> XDisplay::Search(Window parent, const std::string& name, int depth) {
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    if (NameOf(children[i]) == name) {
      found = children[i];
    } else if (depth > 0) {
      // A window manager puts the windows in frames of its own.
      found = Search(children[i], name, depth - 1);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<Window> XDisplay::FindWindow(const std::string& name, Clock::time_point deadline) {
  for (;;) {
    HandleEvents();
    if (auto found = Search(XDefaultRootWindow(display_), name, 2)) return found;
    if (Clock::now() > deadline) return std::nullopt;
    // A window may get its name without an event arriving here, so the search is repeated after at
    // most about 10 ms.
    WaitForEvent(std::min(deadline, Clock::now() + std::chrono::milliseconds(10)));
  }
}

// Damage noted before this call is kept, so a picture drawn before the window was found still
// counts. The focus is needed because faked keys go to the focused window.
void XDisplay::Follow(Window window) {
  window_ = window;
  Watch(window);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XSync(display_, False);
}

bool XDisplay::HandleEvents() {
  bool damaged = false;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == CreateNotify && event.xcreatewindow.parent == XDefaultRootWindow(display_)) {
      Watch(event.xcreatewindow.window);
    } else if (event.type == damageEvent_ + XDamageNotify) {
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      for (Watched& watched : watched_) {
        // The first damage since the last reset stands; later rectangles do not move its time.
        // That time is when the event is read here, so a caller has to keep handling events while
        // it measures.
        if (watched.window != notify.drawable || watched.damaged) continue;
        watched.damaged = Clock::now();
        damaged = damaged || watched.window == window_;
      }
    }
  }
  return damaged;
}

bool XDisplay::WaitForEvent(Clock::time_point deadline) {
  // Events Xlib has already read no longer show on the socket, so poll alone would sleep past
  // them.
  if (XPending(display_) > 0) return true;
  // Rounded up, so that 0.4 ms left becomes a wait of 1 ms instead of a busy loop of zero waits. A
  // deadline in the past gives 0.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  pollfd descriptor{XConnectionNumber(display_), POLLIN, 0};
  return poll(&descriptor, 1, static_cast<int>(std::max<long>(left.count(), 0))) > 0;
}

// Returns at once if a mark is already set, even one older than the call. The deadline is tested
// after the events are handled, so damage that has already arrived still counts.
std::optional<Clock::time_point> XDisplay::WaitForDamage(Clock::time_point deadline) {
  for (;;) {
    HandleEvents();
    if (const Watched* followed = Followed(); followed != nullptr && followed->damaged) {
      return followed->damaged;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    WaitForEvent(deadline);
  }
}

void XDisplay::DropDamage() {
  // The round trip brings in the events of everything the server has done so far. Without it,
  // damage still on its way would later pass for the effect of the next key.
  XSync(display_, False);
  HandleEvents();
  if (Watched* followed = Followed()) followed->damaged.reset();
}

Clock::time_point XDisplay::PressKey(const std::string& key) {
  const KeySym symbol = XStringToKeysym(key.c_str());
  if (symbol == NoSymbol) throw std::runtime_error("no key is called " + key);
  const KeyCode code = XKeysymToKeycode(display_, symbol);
  if (code == 0) throw std::runtime_error("the keyboard has no key " + key);
  // If the unshifted key gives another symbol, Shift is needed: on a US keyboard "A" is on the key
  // whose plain symbol is "a".
  const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != symbol;
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
  // Taken before the press is queued and flushed, so the measured time includes sending it.
  const Clock::time_point sent = Clock::now();
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  XFlush(display_);
  return sent;
}

std::string Summary(std::vector<double> samples) {
  if (samples.empty()) return "no samples";
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  // For 1, 2, 3 and 4 the median is (2 + 3) / 2 = 2.5; an odd count has a middle sample.
  const double median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  char line[160];
  std::snprintf(line, sizeof line, "min %.1f / median %.1f / max %.1f ms (%zu samples)",
                samples.front(), median, samples.back(), n);
  return line;
}

std::optional<KeyToolOptions> ParseKeyToolOptions(int argc, char** argv, int samples) {
  KeyToolOptions options;
  options.samples = samples;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--window" && i + 1 < argc) {
      options.window = argv[++i];
    } else if (argument == "--samples" && i + 1 < argc) {
      options.samples = std::atoi(argv[++i]);
    } else {
      options.keys.push_back(argument);
    }
  }
  // The tools pick keys modulo their number, so there must be at least one. A count that is not a
  // number becomes 0 in atoi and is refused too.
  if (options.keys.empty() || options.samples <= 0) return std::nullopt;
  return options;
}

// Reports a missing window itself, so a caller only has to end with a failure status.
bool FollowWindow(XDisplay& display, const std::string& name) {
  const auto window = display.FindWindow(name, Clock::now() + std::chrono::seconds(10));
  if (!window) {
    std::fprintf(stderr, "no window called %s\n", name.c_str());
    return false;
  }
  display.Follow(*window);
  return true;
}

}  // namespace kegel::measure

#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kegel::measure {

using Clock = std::chrono::steady_clock;

// The X display of $DISPLAY as the measuring tools use it: they find the
// game's window, send it keys through the XTest extension as a keyboard would,
// and learn from the Damage extension when the server's copy of the window's
// pixels changes, which is the moment a player could see the change.
class XDisplay {
 public:
  XDisplay();  // throws std::runtime_error without a display or its extensions
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // Reports the creation of every top-level window from now on, so that the
  // damage of a window that is about to appear is seen from its first pixel.
  void WatchNewWindows();
  // The mapped top-level window called `name`, waiting for it until
  // `deadline`; with WatchNewWindows, its damage is watched from its start.
  std::optional<Window> FindWindow(const std::string& name, Clock::time_point deadline);
  // Watches the damage of `window` and gives it the keyboard focus.
  void Follow(Window window);

  // Waits until the followed window's pixels change or `deadline` passes; the
  // moment of the first change since the damage was last dropped (or, for a
  // window watched from its creation, since it appeared).
  std::optional<Clock::time_point> WaitForDamage(Clock::time_point deadline);
  // Forgets the damage seen so far.
  void DropDamage();

  // Presses and releases the key of the keysym called `key` ("a", "space",
  // "BackSpace", "F10"...); returns the moment the press was sent.
  Clock::time_point PressKey(const std::string& key);

 private:
  // Handles the events that are waiting; true when one was damage of the
  // followed window.
  bool HandleEvents();
  bool WaitForEvent(Clock::time_point deadline);
  std::string NameOf(Window window);
  // The viewable window called `name` among the children of `parent`, or
  // theirs down to `depth` more levels.
  std::optional<Window> Search(Window parent, const std::string& name, int depth);

  // A window whose damage is watched, and the moment it was first damaged
  // since its damage was last dropped.
  struct Watched {
    Window window = 0;
    Damage damage = 0;
    std::optional<Clock::time_point> damaged;
  };
  void Watch(Window window);
  Watched* Followed();

  Display* display_ = nullptr;
  int damageEvent_ = 0;
  Window window_ = 0;
  std::vector<Watched> watched_;
};

// The median, least and most of `samples`, in milliseconds, as one line.
std::string Summary(std::vector<double> samples);

// The command line of the tools that press keys in the game's window:
// [--window NAME] [--samples N] KEY...  Nothing when it is not that.
struct KeyToolOptions {
  std::string window = "Kegelrace";
  int samples = 0;
  std::vector<std::string> keys;
};
std::optional<KeyToolOptions> ParseKeyToolOptions(int argc, char** argv, int samples);

// Finds the window called `name` (waiting for it a while) and follows it;
// false when there is none.
bool FollowWindow(XDisplay& display, const std::string& name);

}  // namespace kegel::measure

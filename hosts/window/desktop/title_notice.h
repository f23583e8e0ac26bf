#pragma once

#include <SDL.h>

#include <chrono>
#include <optional>
#include <string>

namespace kegel {

// Short notices in the window's title ("Kegelrace: sound off"), each for a
// few seconds, after which the title is the plain name again.
class TitleNotice {
 public:
  static constexpr const char* kTitle = "Kegelrace";

  explicit TitleNotice(SDL_Window* window) : window_(window) {}

  // Shows `text` in the title for a few seconds.
  void Show(const std::string& text);
  // Milliseconds until the notice is to go, or -1 when there is none.
  int MillisecondsToEnd() const;
  // Takes the notice away once its time is over.
  void EndIfDue();

 private:
  using Clock = std::chrono::steady_clock;

  SDL_Window* window_;
  std::optional<Clock::time_point> end_;
};

}  // namespace kegel

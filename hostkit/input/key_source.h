#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "pc/keyboard.h"

namespace kegel {

// A player at the keyboard besides the people, such as a computer player.  The
// host asks it at a key wait of the program that finds the keyboard empty
// (once the queued sound has played out, where the host waits for that), and
// queues the key it answers as if it had been pressed; nothing when the wait
// is not its to answer.  It is asked on the program's thread, while the
// program waits.
class KeySource {
 public:
  struct Press {
    std::string key;  // as the keyboard queue holds it
    // A character of a name being typed, which a person types faster than
    // they decide a move.
    bool typing = false;
  };

  virtual ~KeySource() = default;
  virtual std::optional<Press> Answer() = 0;
};

// How long a player at the keyboard who is not a person (a computer player,
// a replay) takes over a key where people watch, so they can follow: a move,
// and a character of a name.  In the program's time.
inline constexpr std::chrono::milliseconds kThinkingPause{600};
inline constexpr std::chrono::milliseconds kTypingPause{125};
inline std::chrono::milliseconds PauseBefore(const KeySource::Press& press) {
  return press.typing ? kTypingPause : kThinkingPause;
}

// The end of the pause before a press: its key goes into the keyboard unless
// a person's key came first, which the program then reads instead.
inline void PressAfterPause(Keyboard& keys, std::string key) {
  if (keys.Empty()) keys.Push(std::move(key));
}

}  // namespace kegel

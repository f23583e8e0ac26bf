#pragma once

#include <optional>
#include <string>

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

}  // namespace kegel

#pragma once

#include <signal.h>

#include <vector>

namespace kegel {

// The terminal's own signals, a change of its size (SIGWINCH) and a request
// to suspend (SIGTSTP), read from a descriptor that the terminal's loop
// waits on with its keys.  They are blocked in the calling thread, and so in
// every thread it starts afterwards: make this before any other thread.
class TerminalSignals {
 public:
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Readable when a signal has come.
  int Descriptor() const { return descriptor_; }
  // The signals that have come, without waiting.
  std::vector<int> Take();
  // Stops the whole program as the terminal asked (SIGTSTP's own action);
  // returns once it is continued.
  static void StopHere();

 private:
  sigset_t signals_{};
  sigset_t previous_{};
  int descriptor_ = -1;
};

}  // namespace kegel

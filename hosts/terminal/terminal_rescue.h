#pragma once

#include <termios.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kegel {

// The way out when SIGTERM or SIGHUP has asked the program to end and the
// terminal is not given back in time.  Its output may be blocked (suspended
// by flow control, a full pty, a peer that reads no more), and then the
// terminal's loop, the program's thread and ncurses wait in their writes.
// First the output waiting for the terminal is thrown away and the output is
// restarted, which lets the ending go on as usual; if even that does not end
// the program in a moment, the terminal gets back the modes it had when this
// was made and the process ends at once with status 0.  Once the terminal
// has been given back, only the end of the process is left to make sure of.
class TerminalRescue {
 public:
  // Takes the modes of the terminal on standard input now, before the game
  // changes them.
  TerminalRescue();
  // The program ends: no rescue any more.
  ~TerminalRescue();
  TerminalRescue(const TerminalRescue&) = delete;
  TerminalRescue& operator=(const TerminalRescue&) = delete;

  // From any thread whose signals are blocked (the rescue's thread starts
  // from it): the program is asked to end.
  void Ending();
  // The terminal has its own screen and modes again: its output is no
  // longer thrown away (the last of it may not have gone out yet), but the
  // process still ends in a moment if it does not end by itself.
  void GivenBack();

 private:
  void Watch();
  // Waits until the program ends or the moment is over; true when it ended.
  bool EndedWithin(std::unique_lock<std::mutex>& lock);

  termios modes_{};
  bool hasModes_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool givenBack_ = false;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace kegel

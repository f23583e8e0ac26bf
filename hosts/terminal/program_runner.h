#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hostkit/run/paced_host.h"
#include "hostkit/run/real_time_host.h"
#include "hostkit/run/signal_watcher.h"
#include "hosts/audio/window_sound.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/terminal/terminal_signals.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace kegel {

// The program on a thread of its own, on real time as in the plain window,
// with its sound: the sound device plays the tone queue when there is one,
// else the queue is played silently so the game keeps its pace.  While it
// records or replays, the program runs on virtual time paced to real time
// instead, as the window's does, and the host plays the queue itself.  The
// terminal's loop waits on Wakeups(), which becomes readable whenever the
// screen has changed and when the program has ended.
class ProgramRunner final {
 public:
  ProgramRunner(const TerminalOptions& options, const std::filesystem::path& gameDirectory,
                Program program);
  ~ProgramRunner();
  ProgramRunner(const ProgramRunner&) = delete;
  ProgramRunner& operator=(const ProgramRunner&) = delete;

  Machine& GetMachine() { return shell_.GetMachine(); }
  // From any thread: while held, the program waits at its next wait (on
  // real time; on virtual time it waits for its next key).
  void SetHeld(bool held);
  TerminalSignals& Signals() { return terminalSignals_; }
  // Also calls `then` on the signal watcher's thread when SIGINT, SIGTERM or
  // SIGHUP asks the program to end (at once when one has come already).
  void AlsoOnEndingSignal(std::function<void()> then);

  // Starts the sound and the program; add observers before.
  void Start();
  int Wakeups() const { return wakeRead_; }
  // Empties the wake-ups; true once the program has ended (or a signal asks
  // to end it).
  bool TakeWakeups();
  // A person's key for the program.
  void Give(std::string key) { shell_.Host().PushKey(std::move(key)); }
  // Ends the program at its next wait.
  void Close() { shell_.Host().Close(); }
  // Waits for the program's end, stops the sound, and returns its status.
  int Finish();

 private:
  void Wake();
  // A signal asks the program to end, as a closed window does.
  void AskedToEnd();

  // First, so that every thread starts with these signals blocked.
  TerminalSignals terminalSignals_;
  ProgramShell shell_;
  std::optional<WindowSound> sound_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> ended_{false};
};

}  // namespace kegel

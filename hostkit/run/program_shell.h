#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "hostkit/run/paced_host.h"
#include "hostkit/run/real_time_host.h"
#include "hostkit/run/run_options.h"
#include "hostkit/run/signal_watcher.h"
#include "hostkit/run/sleeping_host.h"
#include "hostkit/sound/played_pieces.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace kegel {

// What the hosts with a screen of their own run the program in: the watcher
// of the signals that end it, the host it runs on (virtual time paced to real
// time while it records or replays, the real clock otherwise), the machine,
// the thread the program runs on, and the sound the host with the screen
// makes for it.  Make it before any other thread, so that every thread starts
// with the watched signals blocked.
class ProgramShell final {
 public:
  // The sound of the run: it plays the machine's tone queue, or, on virtual
  // time, the pieces the paced host hands on.
  class Sound {
   public:
    virtual ~Sound() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Where the paced host hands on what played; none: nobody hears it.
    virtual PlayedPieces* Pieces() = 0;
  };

  // The program's clock runs `speedup` times as fast as real time.
  ProgramShell(const RunOptions& options, const std::filesystem::path& gameDirectory,
               Program program, int speedup = 1);
  // Finishes the program.
  ~ProgramShell();
  ProgramShell(const ProgramShell&) = delete;
  ProgramShell& operator=(const ProgramShell&) = delete;

  Machine& GetMachine() { return machine_; }
  const Machine& GetMachine() const { return machine_; }
  SleepingHost& Host() { return *host_; }
  // True while it records or replays: the paced host plays the tone queue.
  bool OnVirtualTime() const { return paced_ != nullptr; }
  // The host on real time, which can be held; none on virtual time.
  RealTimeHost* RealTime() { return realTime_; }

  // The sound; set once, before Start.  It stays until Finish has returned.
  void SetSound(Sound& sound);
  // Called on the signal watcher's thread when SIGINT, SIGTERM or SIGHUP asks
  // the program to end, and at once when one has come already.
  void OnEndingSignal(std::function<void()> handler);
  // True once such a signal has come.
  bool EndRequested() const { return signals_.Requested(); }

  // Starts the sound and the program on its thread; `ended` is called on
  // that thread once the program has ended.
  void Start(std::function<void()> ended);
  // The program's exit status, once it has ended: its own, 0 when it was
  // closed, 1 when something unexpected ended it.
  int ExitStatus() const { return exitStatus_; }
  // Ends the signals' handling, closes the program at its next wait, waits
  // for its thread and stops the sound; returns the exit status.
  int Finish();

 private:
  SignalWatcher signals_;
  std::unique_ptr<SleepingHost> host_;
  PacedHost* paced_ = nullptr;
  RealTimeHost* realTime_ = nullptr;
  Machine machine_;
  Program program_;
  Sound* sound_ = nullptr;
  std::thread thread_;
  int exitStatus_ = 0;
};

}  // namespace kegel

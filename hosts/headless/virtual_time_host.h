#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "hostkit/timeline/step_carrier.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace kegel {

// The host of virtual time: time passes only while the program waits, and
// exactly as far as the wait needs, counted in cycles of the PC timer: the
// steps of the timeline, carried out at once.  Drawing and computing take no
// time, so the same keys always give the same run.  The program runs on the
// calling thread; when it can go no further by itself the host hands control
// to its owner (the control protocol, or a test).
class VirtualTimeHost final : public Host, private CarriedHost {
 public:
  // Why the program cannot go on by itself.
  enum class Stop {
    kKeyWait,      // a key wait with no key queued, and the tone queue has played out
    kTimeLimit,    // the time limit has been reached
    kInterrupted,  // the session is to end at once
  };

  // Reports go to `reports`, one line each; the time of day is
  // `clockSeconds` (since midnight) at virtual time 0.
  explicit VirtualTimeHost(std::ostream& reports, double clockSeconds = 0);

  // The machine whose waits this host serves; set once, before the program
  // starts.
  void Attach(Machine& machine) { carrier_.Line().Attach(machine); }
  // The timeline the program's waits run on, with its feeds (a computer
  // player, a recording to write, a recording to replay).
  Timeline& Waits() { return carrier_.Line(); }
  const Timeline& Waits() const { return carrier_.Line(); }
  // Called at every stop.  It returns once the program may go on (a key has
  // been queued, or a new time limit set) or throws to end the program.
  void OnStop(std::function<void(Stop)> handler) { stopped_ = std::move(handler); }
  // Called at every display frame with the number of frames so far.
  void OnFrame(std::function<void(int)> listener) { frameListener_ = std::move(listener); }
  // Asked as time passes; once it is true, the program stops (kInterrupted).
  void SetInterruption(std::function<bool()> interrupted) {
    interrupted_ = interrupted;
    carrier_.Line().SetInterruption(std::move(interrupted));
  }
  // The program may run until `seconds` of virtual time from now have passed;
  // without a limit it runs until it stops at a key wait.
  void LimitTime(double seconds);

  // The virtual time in PC timer cycles.
  std::uint64_t Cycles() const { return carrier_.Line().Now(); }
  // The display frames waited for so far.
  int Frames() const { return frames_; }

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override;
  void Report(const std::string& sentence) override;

 private:
  void Stopped(Stop why);
  [[noreturn]] void Closed() override;
  void Resting() override { Stopped(Stop::kKeyWait); }
  // Hands control to the owner where the time limit or the interruption
  // comes first.
  std::uint64_t MayPlayTo(std::uint64_t until) override;
  void Interrupted() override { Stopped(Stop::kInterrupted); }

  std::ostream& reports_;
  StepCarrier carrier_;
  std::function<void(Stop)> stopped_;
  std::function<void(int)> frameListener_;
  std::function<bool()> interrupted_;
  std::optional<std::uint64_t> deadline_;
  int frames_ = 0;
};

}  // namespace kegel

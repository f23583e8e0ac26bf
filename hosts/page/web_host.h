#pragma once

#include <cstdint>
#include <string>

#include "hostkit/display/shown_generation.h"
#include "hostkit/input/key_source.h"
#include "hosts/page/page_speaker.h"
#include "pc/control_flow.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace kegel {

// Thrown out of the program's next wait once the player has asked to quit at
// once.  The game catches only its own failures and phase jumps, so this
// unwinds the whole program; PageApp catches it.
struct QuitAtOnce : ControlFlow {};

// The host of the program in a page: real time from the page's steady clock,
// and waits that hand the page's thread back to the browser until a timer or
// a key ends them.  Before every wait it tells the page when the screen has
// changed, and it pumps the speaker before and after.  A key source answers a
// key wait after a pause that lets the people follow, unless a person's key
// comes first.
class WebHost final : public Host {
 public:
  // The machine and speaker this host serves; set once, before the program
  // starts.
  void Attach(Machine& machine, PageSpeaker& speaker) {
    machine_ = &machine;
    speaker_ = &speaker;
  }
  // A player besides the people (the computer), asked at the key waits that
  // find the keyboard empty; set before the program starts.
  void SetKeySource(KeySource* source) { keySource_ = source; }

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override;
  void Report(const std::string& sentence) override;

 private:
  void BeforeWait();
  void Sleep(double seconds);
  // After every wait: the speaker plays on, and a quit ends the program.
  void AfterWait();

  Machine* machine_ = nullptr;
  PageSpeaker* speaker_ = nullptr;
  KeySource* keySource_ = nullptr;
  ShownGeneration shown_;
};

}  // namespace kegel

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "hostkit/display/shown_generation.h"
#include "hostkit/input/key_source.h"
#include "pc/control_flow.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/screen/video.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// Thrown out of every wait of the program's thread once the window has been
// closed.  The game catches only its own failures and phase jumps, so this
// unwinds the whole program; the thread's entry function catches it.
struct WindowClosed : ControlFlow {};

// What the hosts of the windowed program share: the program's thread sleeps in
// their waits and is woken by keys from the window's thread or by Close().
class SleepingHost : public Host {
 public:
  // The machine's keyboard and screen, which this host serves; set once,
  // before the program starts.
  void Attach(Keyboard& keys, const Video& screen) {
    keys_ = &keys;
    screen_ = &screen;
  }
  // The same for a whole machine; a host that needs more of it takes more.
  virtual void Attach(Machine& machine) { Attach(machine.Keys(), machine.Screen()); }
  // Called on the program's thread, before it waits, whenever the screen has
  // changed since the last call: the window then shows it.
  void OnScreenChange(std::function<void()> listener) { screenChanged_ = std::move(listener); }
  // A player besides the people, asked at the key waits; set before the
  // program starts.
  virtual void SetKeySource(KeySource* source) { keySource_ = source; }

  // From any thread: a person pressed a key; it wakes a key wait.
  virtual void PushKey(std::string key) = 0;
  // From any thread: every wait of the program, present and future, throws
  // WindowClosed.
  virtual void Close();

  // On the program's thread: the program has ended.
  virtual void ProgramEnded() {}

  // Says `sentence` on standard error.
  void Report(const std::string& sentence) override;
  // From any thread: the last sentence said, empty before the first.
  std::string LastReport();

 protected:
  using Clock = std::chrono::steady_clock;

  void AnnounceScreen();
  void ThrowIfClosed() const;
  // The pause before a key of the key source, as fast as the clock runs.
  std::chrono::nanoseconds PauseFor(const KeySource::Press& press, int speedup) const;

  Keyboard* keys_ = nullptr;
  const Video* screen_ = nullptr;
  KeySource* keySource_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool closed_ = false;     // under mutex_
  std::string lastReport_;  // under mutex_

 private:
  std::function<void()> screenChanged_;
  // The window opens on the screen as the machine made it.
  ShownGeneration shown_{0};
};

}  // namespace kegel

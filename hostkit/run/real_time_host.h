#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "hostkit/run/sleeping_host.h"

namespace kegel {

// The host of the windowed program: real time, real waiting.  The program's
// thread sleeps in its waits (on a condition variable, so a key wait costs no
// CPU) and is woken by keys pushed from the window's thread or by Close().
// A key source answers a key wait after a pause in which the people's keys
// still come first.  Its clock can run `speedup` times as fast as real time,
// so that tests can play through the program's timed phases in a moment.
class RealTimeHost final : public SleepingHost {
 public:
  explicit RealTimeHost(int speedup = 1);

  void PushKey(std::string key) override;
  // From any thread: while held, every wait of the program lasts until the
  // hold ends (a terminal too small to show the game holds it).
  void SetHeld(bool held);

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override;

 private:
  // Sleeps until `deadline` or until the window closes; throws WindowClosed.
  void SleepUntil(Clock::time_point deadline);
  // Waits while the host is held.  Needs the lock.
  void WaitWhileHeld(std::unique_lock<std::mutex>& lock);

  const int speedup_;
  const Clock::time_point start_;
  bool held_ = false;  // under mutex_
};

}  // namespace kegel

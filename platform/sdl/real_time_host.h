#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace kegel {

// Thrown out of every wait of the program's thread once the window has been
// closed.  The game catches only its own failures and phase jumps, so this
// unwinds the whole program; the thread's entry function catches it.
struct WindowClosed {};

// The host of the windowed program: real time, real waiting.  The program's
// thread sleeps in its waits (on a condition variable, so a key wait costs no
// CPU) and is woken by keys pushed from the window's thread or by Close().
// Its clock can run `speedup` times as fast as real time, so that tests can
// play through the program's timed phases in a moment.
class RealTimeHost final : public Host {
 public:
  explicit RealTimeHost(int speedup = 1);

  // The machine's keyboard and screen, which this host serves; set once,
  // before the program starts.
  void Attach(Keyboard& keys, const Video& screen) {
    keys_ = &keys;
    screen_ = &screen;
  }
  // Called on the program's thread, before it waits, whenever the screen has
  // changed since the last call: the window then shows it.
  void OnScreenChange(std::function<void()> listener) { screenChanged_ = std::move(listener); }

  // From any thread: queues a key and wakes a key wait.
  void PushKey(std::string key);
  // From any thread: every wait of the program, present and future, throws
  // WindowClosed.
  void Close();

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override;
  void Report(const std::string& sentence) override;

 private:
  using Clock = std::chrono::steady_clock;

  void AnnounceScreen();
  // Sleeps until `deadline` or until the window closes; throws WindowClosed.
  void SleepUntil(Clock::time_point deadline);
  void ThrowIfClosed() const;

  Keyboard* keys_ = nullptr;
  const Video* screen_ = nullptr;
  std::function<void()> screenChanged_;
  std::uint64_t shownGeneration_ = 0;
  const int speedup_;
  const Clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool closed_ = false;
};

}  // namespace kegel

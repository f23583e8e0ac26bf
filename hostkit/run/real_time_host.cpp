/*
 * Puts the program's thread to sleep on one condition variable until a deadline, a key or a close.
 * A wait first announces the screen, then sleeps, then lasts on while the host is held, and at the
 * end throws if the host was closed.
 */
#include "hostkit/run/real_time_host.h"

#include "hostkit/time/display_times.h"
#include "hostkit/time/real_time.h"

namespace kegel {

RealTimeHost::RealTimeHost(int speedup) : speedup_(speedup), start_(Clock::now()) {}

void RealTimeHost::PushKey(std::string key) {
  {
    // Pushed under the host's lock, so a key wait that has just found the
    // keyboard empty cannot miss the wake-up.
    std::lock_guard lock(mutex_);
    keys_->Push(std::move(key));
  }
  wake_.notify_all();
}

void RealTimeHost::SetHeld(bool held) {
  {
    std::lock_guard lock(mutex_);
    held_ = held;
  }
  wake_.notify_all();
}

void RealTimeHost::WaitWhileHeld(std::unique_lock<std::mutex>& lock) {
  wake_.wait(lock, [this] { return closed_ || !held_; });
}

void RealTimeHost::SleepUntil(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  wake_.wait_until(lock, deadline, [this] { return closed_; });
  WaitWhileHeld(lock);
  ThrowIfClosed();
}

void RealTimeHost::WaitTicks(std::uint64_t ticks) {
  AnnounceScreen();
  // A request for 0 ticks still waits one.
  SleepUntil(Clock::now() +
             RealTimeOf(DurationOfMusicTicks(std::max<std::uint64_t>(ticks, 1)), speedup_));
}

void RealTimeHost::WaitForKey() {
  AnnounceScreen();
  // Asked before the lock is taken, so a source that takes long to answer does not block PushKey
  // or Close.
  const auto press = keySource_ != nullptr ? keySource_->Answer() : std::nullopt;
  std::unique_lock lock(mutex_);
  const auto keyOrClose = [this] { return closed_ || !keys_->Empty(); };
  if (press) {
    wake_.wait_until(lock, Clock::now() + PauseFor(*press, speedup_), keyOrClose);
    if (!closed_) PressAfterPause(*keys_, press->key);
  } else {
    wake_.wait(lock, keyOrClose);
  }
  WaitWhileHeld(lock);
  ThrowIfClosed();
}

void RealTimeHost::WaitFrame() {
  AnnounceScreen();
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_);
  // The elapsed real time is multiplied into program time to find the next frame, then taken back:
  // at speedup 4, 10 ms is looked up as 40 ms. Counting from start_ keeps late wake-ups from
  // adding up.
  SleepUntil(start_ + RealTimeOf(NextFrameStart(elapsed * speedup_), speedup_));
}

double RealTimeHost::TimeOfDay() {
  return ClockTicksOfDay(LocalSecondsSinceMidnight());
}

}  // namespace kegel

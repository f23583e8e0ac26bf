/*
 * Lets the program's thread wait in real time on one condition variable. Each wait first announces
 * a changed screen, so that the window can show it while the thread sleeps, and then blocks on
 * wake_ under mutex_. PushKey and Close change what the waits look at under that same mutex and
 * notify afterwards, and a wait that finds closed_ set leaves by throwing WindowClosed.
 */
#include "platform/sdl/real_time_host.h"

#include <ctime>
#include <iostream>

#include "platform/sdl/real_time.h"

namespace kegel {
namespace {

constexpr std::int64_t kFramesPerSecond = 60;

}  // namespace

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

void RealTimeHost::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  wake_.notify_all();
}

void RealTimeHost::AnnounceScreen() {
  const std::uint64_t generation = screen_->Generation();
  if (generation == shownGeneration_) return;
  shownGeneration_ = generation;
  if (screenChanged_) screenChanged_();
}

// Reads closed_, so the caller must hold mutex_.
void RealTimeHost::ThrowIfClosed() const {
  if (closed_) throw WindowClosed{};
}

void RealTimeHost::SleepUntil(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // A pushed key wakes this wait too; the condition sends it back to sleep until the deadline. If
  // the window is already closed it does not sleep at all.
  wake_.wait_until(lock, deadline, [this] { return closed_; });
  ThrowIfClosed();
}

void RealTimeHost::WaitTicks(std::uint64_t ticks) {
  AnnounceScreen();
  SleepUntil(Clock::now() +
             RealTimeOf(DurationOfMusicTicks(std::max<std::uint64_t>(ticks, 1)), speedup_));
}

void RealTimeHost::WaitForKey() {
  AnnounceScreen();
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return closed_ || !keys_->Empty(); });
  ThrowIfClosed();
}

void RealTimeHost::WaitFrame() {
  AnnounceScreen();
  constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_);
  // Counted from start_ and not from the last call, so a late frame does not push back the ones
  // after it. At speedup 1 and 20 ms, one frame has passed, nextFrame is 2 and the boundary lies
  // at 33333334 ns.
  const std::int64_t nextFrame =
      elapsed.count() * speedup_ * kFramesPerSecond / kNanosPerSecond + 1;
  const std::chrono::nanoseconds boundary((nextFrame * kNanosPerSecond + kFramesPerSecond - 1) /
                                          kFramesPerSecond);
  SleepUntil(start_ + RealTimeOf(boundary, speedup_));
}

double RealTimeHost::TimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The broken-down local time has whole seconds only; without this fraction the clock would move
  // once a second instead of once a clock tick.
  const auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
  return ClockTicksOfDay(local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                         std::chrono::duration<double>(fraction).count());
}

void RealTimeHost::Report(const std::string& sentence) {
  std::cerr << "kegelrace: " << sentence << '\n';
}

}  // namespace kegel

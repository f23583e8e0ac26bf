/*
 * Holds the state that the sleeping hosts share: the closed flag and the last report under one
 * mutex, and the check for a changed screen before a wait.
 */
#include "hostkit/run/sleeping_host.h"

#include "hostkit/time/real_time.h"
#include "os/report.h"

namespace kegel {

void SleepingHost::Close() {
  {
    // Under the lock, a wait that has just found closed_ false cannot miss the wake-up.
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  wake_.notify_all();
}

void SleepingHost::Report(const std::string& sentence) {
  ReportLine(sentence);
  std::lock_guard lock(mutex_);
  lastReport_ = sentence;
}

std::string SleepingHost::LastReport() {
  std::lock_guard lock(mutex_);
  return lastReport_;
}

void SleepingHost::AnnounceScreen() {
  if (shown_.Changed(*screen_) && screenChanged_) screenChanged_();
}

void SleepingHost::ThrowIfClosed() const {
  // Reads closed_ without locking, so the caller has to hold mutex_.
  if (closed_) throw WindowClosed{};
}

std::chrono::nanoseconds SleepingHost::PauseFor(const KeySource::Press& press, int speedup) const {
  return RealTimeOf(PauseBefore(press), speedup);
}

}  // namespace kegel

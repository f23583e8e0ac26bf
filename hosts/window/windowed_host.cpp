/*
 * Passes the window's closing on to a waiting program and announces a screen only when its
 * generation has changed.
 */
#include "hosts/window/windowed_host.h"

#include "hostkit/time/real_time.h"
#include "os/report.h"

namespace kegel {

void WindowedHost::Close() {
  {
    // With the flag set under the mutex, a waiter that checks it under the same mutex cannot miss
    // the wake-up.
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  wake_.notify_all();
}

void WindowedHost::Report(const std::string& sentence) {
  ReportLine(sentence);
}

void WindowedHost::AnnounceScreen() {
  const std::uint64_t generation = screen_->Generation();
  if (generation == shownGeneration_) return;
  shownGeneration_ = generation;
  if (screenChanged_) screenChanged_();
}

void WindowedHost::ThrowIfClosed() const {
  if (closed_) throw WindowClosed{};
}

std::chrono::nanoseconds WindowedHost::PauseFor(const KeySource::Press& press, int speedup) const {
  return RealTimeOf(PauseBefore(press), speedup);
}

}  // namespace kegel

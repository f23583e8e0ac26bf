/*
 * Ending() starts one watching thread, which waits twice for `ended_`, 400 ms each time, and takes
 * a stronger step after each wait that runs out. The destructor sets `ended_` and wakes it, so a
 * usual ending cuts either wait short. `mutex_` guards the flags and the thread's start.
 */
#include "hosts/terminal/terminal_rescue.h"

#include <unistd.h>

#include <chrono>

namespace kegel {
namespace {

// Each of the two steps waits this long for the usual ending: together well
// under a second.
constexpr auto kMoment = std::chrono::milliseconds(400);

}  // namespace

TerminalRescue::TerminalRescue() {
  hasModes_ = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &modes_) == 0;
}

TerminalRescue::~TerminalRescue() {
  {
    // Let go before join(): Watch() must take the lock again to leave its wait.
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TerminalRescue::Ending() {
  const std::lock_guard lock(mutex_);
  if (ended_ || thread_.joinable()) return;
  thread_ = std::thread([this] { Watch(); });
}

void TerminalRescue::GivenBack() {
  const std::lock_guard lock(mutex_);
  givenBack_ = true;
}

bool TerminalRescue::EndedWithin(std::unique_lock<std::mutex>& lock) {
  return changed_.wait_for(lock, kMoment, [this] { return ended_; });
}

void TerminalRescue::Watch() {
  std::unique_lock lock(mutex_);
  if (EndedWithin(lock)) return;
  if (!givenBack_ && isatty(STDOUT_FILENO) != 0) {
    tcflush(STDOUT_FILENO, TCOFLUSH);
    tcflow(STDOUT_FILENO, TCOON);
  }
  if (EndedWithin(lock)) return;
  if (!givenBack_ && hasModes_) tcsetattr(STDIN_FILENO, TCSANOW, &modes_);
  _exit(0);
}

}  // namespace kegel

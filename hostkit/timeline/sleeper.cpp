/*
 * Blocks a thread on a condition variable; a deadline that passes with `woken` still false gives
 * false.
 */
#include "hostkit/timeline/sleeper.h"

namespace kegel {

bool ConditionSleeper::Sleep(std::unique_lock<std::mutex>& lock,
                             std::optional<Clock::time_point> until,
                             const std::function<bool()>& woken) {
  if (until) return wake_.wait_until(lock, *until, woken);
  wake_.wait(lock, woken);
  return true;
}

}  // namespace kegel

#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace kegel {

// How a host that people watch lets real time pass: it sleeps until a time
// or until another thread wakes it.
class Sleeper {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Sleeper() = default;
  virtual Clock::time_point Now() const = 0;
  // Sleeps, with `lock` released meanwhile, until `woken()` (checked under
  // the lock) holds or `until` has come (without end where none); true when
  // woken.
  virtual bool Sleep(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> until,
                     const std::function<bool()>& woken) = 0;
  // From any thread, once what `woken` looks at has changed under the lock.
  virtual void Wake() = 0;
};

// The sleeper of real time, on a condition variable: a sleeping thread costs
// no processor time.
class ConditionSleeper final : public Sleeper {
 public:
  Clock::time_point Now() const override { return Clock::now(); }
  bool Sleep(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> until,
             const std::function<bool()>& woken) override;
  void Wake() override { wake_.notify_all(); }

 private:
  std::condition_variable wake_;
};

}  // namespace kegel

#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace kegel {

// Turns SIGINT, SIGTERM and SIGHUP into a request to end that the window can
// handle like a close.  The signals are blocked in the calling thread, and so
// in every thread it starts afterwards (make the watcher before any other
// thread); a thread of its own waits for them, notes the request and calls
// the handler, if one is set.
class SignalWatcher {
 public:
  SignalWatcher();
  // Stops waiting and gives the calling thread its signal mask back.
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  // Called on the watcher's thread for each signal from now on; an empty
  // handler calls nothing.  Once this returns, a handler set before is no
  // longer running and will not run again.
  void SetHandler(std::function<void()> handler);
  // True once a signal has come.
  bool Requested() const { return requested_.load(); }

 private:
  void Watch();

  sigset_t signals_{};
  sigset_t previous_{};
  std::atomic<bool> requested_{false};
  std::atomic<bool> stopping_{false};
  std::mutex handlerLock_;
  std::function<void()> handler_;
  std::thread thread_;
};

}  // namespace kegel

/*
 * Blocks the ending signals and collects them with sigwait on a thread of its own, so the handler
 * runs as ordinary code there. The mask is set before that thread starts, because a thread
 * inherits it.
 */
#include "hostkit/run/signal_watcher.h"

#include <pthread.h>

#include <initializer_list>

namespace kegel {

SignalWatcher::SignalWatcher() {
  sigemptyset(&signals_);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals_, signal);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  thread_ = std::thread([this] { Watch(); });
}

SignalWatcher::~SignalWatcher() {
  SetHandler({});
  // Set before the wake-up, so the watcher returns instead of noting a request.
  stopping_ = true;
  // Wakes the watcher: the signal goes to its thread alone, where it waits.
  pthread_kill(thread_.native_handle(), SIGHUP);
  thread_.join();
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void SignalWatcher::SetHandler(std::function<void()> handler) {
  const std::lock_guard<std::mutex> hold(handlerLock_);
  handler_ = std::move(handler);
}

void SignalWatcher::Watch() {
  for (;;) {
    int signal = 0;
    if (sigwait(&signals_, &signal) != 0) continue;
    if (stopping_) return;
    requested_ = true;
    // Held while the handler runs, which makes SetHandler wait for a running call; a handler must
    // therefore not call SetHandler itself.
    const std::lock_guard<std::mutex> hold(handlerLock_);
    if (handler_) handler_();
  }
}

}  // namespace kegel

/*
 * Blocks the size and suspend signals so that they stay pending instead of taking their default
 * action, and hands them out as numbers read from a signalfd.
 */
#include "hosts/terminal/terminal_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kegel {

TerminalSignals::TerminalSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGWINCH);
  sigaddset(&signals_, SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  descriptor_ = signalfd(-1, &signals_, SFD_NONBLOCK | SFD_CLOEXEC);
}

TerminalSignals::~TerminalSignals() {
  if (descriptor_ >= 0) close(descriptor_);
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

std::vector<int> TerminalSignals::Take() {
  std::vector<int> taken;
  signalfd_siginfo info{};
  // The descriptor is non-blocking, so the read fails once nothing is pending and the loop ends;
  // without a descriptor the result is empty.
  while (descriptor_ >= 0 && read(descriptor_, &info, sizeof info) == sizeof info) {
    taken.push_back(static_cast<int>(info.ssi_signo));
  }
  return taken;
}

void TerminalSignals::StopHere() {
  // SIGSTOP cannot be blocked, while a SIGTSTP sent here would only become pending.
  kill(getpid(), SIGSTOP);
}

}  // namespace kegel

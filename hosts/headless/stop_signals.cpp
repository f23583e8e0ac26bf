/*
 * Turns stop signals into an end of input, and later lets the process die by the same signal.
 */
#include "hosts/headless/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace kegel {
namespace {

volatile std::sig_atomic_t stopSignal = 0;
int emptyInput = -1;

void NoteStop(int signal) {
  stopSignal = signal;
  if (emptyInput >= 0) dup2(emptyInput, STDIN_FILENO);
}

}  // namespace

void CatchStopSignals() {
  // Opened before the handlers are installed, so NoteStop has a descriptor ready to put over
  // standard input.
  emptyInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
  struct sigaction action {};
  action.sa_handler = NoteStop;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignal() {
  return stopSignal;
}

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace kegel

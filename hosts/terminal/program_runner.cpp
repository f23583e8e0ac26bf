#include "hosts/terminal/program_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include "hosts/audio/quiet_libraries.h"

namespace kegel {

ProgramRunner::ProgramRunner(const TerminalOptions& options,
                             const std::filesystem::path& gameDirectory, Program program)
    : shell_(options, gameDirectory, std::move(program)) {
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
  }
  shell_.Host().OnScreenChange([this] { Wake(); });
  // The libraries beneath the sound device stay quiet, and the signals that
  // end the program are the watcher's.
  PrepareSdlForSoundAlone();
  sound_.emplace(shell_.GetMachine(),
                 WindowSound::Choice{shell_.OnVirtualTime(), options.volume, options.mute});
  shell_.SetSound(*sound_);
  // SIGINT, SIGTERM and SIGHUP end the program as a closed window does.
  shell_.OnEndingSignal([this] { AskedToEnd(); });
}

void ProgramRunner::AlsoOnEndingSignal(std::function<void()> then) {
  shell_.OnEndingSignal([this, then] {
    AskedToEnd();
    then();
  });
}

void ProgramRunner::SetHeld(bool held) {
  if (RealTimeHost* realTime = shell_.RealTime()) realTime->SetHeld(held);
}

ProgramRunner::~ProgramRunner() {
  // The thread must have ended before the pipe closes, since it writes to it.
  Finish();
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

void ProgramRunner::AskedToEnd() {
  shell_.Host().Close();
  Wake();
}

void ProgramRunner::Wake() {
  const char byte = 1;
  // A full pipe has a wake-up waiting already.
  [[maybe_unused]] const auto written = write(wakeWrite_, &byte, 1);
}

void ProgramRunner::Start() {
  shell_.Start([this] {
    ended_ = true;
    Wake();
  });
}

bool ProgramRunner::TakeWakeups() {
  char bytes[64];
  while (read(wakeRead_, bytes, sizeof bytes) > 0) {
  }
  return ended_.load() || shell_.EndRequested();
}

int ProgramRunner::Finish() {
  return shell_.Finish();
}

}  // namespace kegel

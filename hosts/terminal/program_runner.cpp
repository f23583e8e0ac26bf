#include "hosts/terminal/program_runner.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <exception>

#include "hostkit/run/program_thread.h"
#include "hosts/audio/quiet_libraries.h"

namespace kegel {
namespace {

bool OnVirtualTime(const TerminalOptions& options) {
  return options.recorder != nullptr || options.replay != nullptr;
}

}  // namespace

ProgramRunner::ProgramRunner(const TerminalOptions& options,
                             const std::filesystem::path& gameDirectory, Program program)
    : host_(SleepingHostFor(options.clockSeconds,
                            PacedHost::Feeds{options.recorder, options.replay})),
      realTime_(OnVirtualTime(options) ? nullptr : static_cast<RealTimeHost*>(host_.get())),
      machine_(*host_, options.adapter, gameDirectory),
      program_(std::move(program)) {
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
  }
  machine_.Screen().SetPhosphor(options.phosphor);
  host_->Attach(machine_);
  host_->SetKeySource(options.computer);
  host_->OnScreenChange([this] { Wake(); });
  // The libraries beneath the sound device stay quiet, and the signals that
  // end the program are the watcher's.
  QuietenLibraries();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sound_.emplace(machine_, WindowSound::Choice{realTime_ == nullptr, options.volume, options.mute});
  if (realTime_ == nullptr) static_cast<PacedHost*>(host_.get())->SetSound(sound_->Pieces());
  // SIGINT, SIGTERM and SIGHUP end the program as a closed window does.
  signals_.SetHandler([this] { AskedToEnd(); });
  if (signals_.Requested()) host_->Close();
}

void ProgramRunner::AlsoOnEndingSignal(std::function<void()> then) {
  signals_.SetHandler([this, then] {
    AskedToEnd();
    then();
  });
  if (signals_.Requested()) then();
}

void ProgramRunner::SetHeld(bool held) {
  if (realTime_ != nullptr) realTime_->SetHeld(held);
}

ProgramRunner::~ProgramRunner() {
  Finish();
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

void ProgramRunner::AskedToEnd() {
  host_->Close();
  Wake();
}

void ProgramRunner::Wake() {
  const char byte = 1;
  // A full pipe has a wake-up waiting already.
  [[maybe_unused]] const auto written = write(wakeWrite_, &byte, 1);
}

void ProgramRunner::Start() {
  sound_->Start();
  thread_ = std::thread([this] { RunProgramThread(); });
}

bool ProgramRunner::TakeWakeups() {
  char bytes[64];
  while (read(wakeRead_, bytes, sizeof bytes) > 0) {
  }
  return ended_.load() || signals_.Requested();
}

void ProgramRunner::RunProgramThread() {
  exitStatus_ = RunProgramToItsEnd(program_, machine_, *host_);
  ended_ = true;
  Wake();
}

int ProgramRunner::Finish() {
  signals_.SetHandler({});
  if (thread_.joinable()) {
    host_->Close();
    thread_.join();
  }
  if (sound_) sound_->Stop();
  return exitStatus_;
}

}  // namespace kegel

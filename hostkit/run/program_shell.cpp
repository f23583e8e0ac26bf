/*
 * Builds the host, the machine and the program as one unit, runs the program on a thread and takes
 * it all down in a fixed order. Start sets the sound going before the thread; Finish drops the
 * signal handler, closes the host so that a wait throws, joins the thread and only then stops the
 * sound.
 */
#include "hostkit/run/program_shell.h"

#include "hostkit/run/program_thread.h"

namespace kegel {

// The static casts hold because SleepingHostFor picks its class by the same test as
// RecordsOrReplays.
ProgramShell::ProgramShell(const RunOptions& options, const std::filesystem::path& gameDirectory,
                           Program program, int speedup)
    : host_(SleepingHostFor(options.clockSeconds,
                            PacedHost::Feeds{options.recorder, options.replay}, speedup)),
      paced_(options.RecordsOrReplays() ? static_cast<PacedHost*>(host_.get()) : nullptr),
      realTime_(options.RecordsOrReplays() ? nullptr : static_cast<RealTimeHost*>(host_.get())),
      machine_(*host_, options.adapter, gameDirectory),
      program_(std::move(program)) {
  machine_.Screen().SetPhosphor(options.phosphor);
  host_->Attach(machine_);
  host_->SetKeySource(options.computer);
}

ProgramShell::~ProgramShell() {
  Finish();
}

void ProgramShell::SetSound(Sound& sound) {
  sound_ = &sound;
  if (paced_ != nullptr) paced_->SetSound(sound.Pieces());
}

void ProgramShell::OnEndingSignal(std::function<void()> handler) {
  // Set first, then asked: a signal that comes in between is still handled.
  signals_.SetHandler(handler);
  if (signals_.Requested()) handler();
}

void ProgramShell::Start(std::function<void()> ended) {
  if (sound_ != nullptr) sound_->Start();
  thread_ = std::thread([this, ended = std::move(ended)] {
    exitStatus_ = RunProgramToItsEnd(program_, machine_, *host_);
    ended();
  });
}

int ProgramShell::Finish() {
  signals_.SetHandler({});
  if (thread_.joinable()) {
    host_->Close();
    thread_.join();
  }
  // Once stopped, the sound is its owner's again: it may go before this.
  if (sound_ != nullptr) sound_->Stop();
  // With this cleared and the thread joined, a second call, as from the destructor, only returns
  // the status.
  sound_ = nullptr;
  return exitStatus_;
}

}  // namespace kegel

#include "hosts/terminal/program_runner.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <exception>

#include "hosts/window/quiet_libraries.h"
#include "hosts/window/sound/timed_tone_consumer.h"

namespace kegel {
namespace {

constexpr int kExitAfterUnexpectedError = 1;

bool OnVirtualTime(const TerminalOptions& options) {
  return options.recorder != nullptr || options.replay != nullptr;
}

std::unique_ptr<WindowedHost> HostFor(const TerminalOptions& options) {
  if (OnVirtualTime(options)) {
    return std::make_unique<PacedHost>(options.clockSeconds,
                                       PacedHost::Feeds{options.recorder, options.replay});
  }
  return std::make_unique<RealTimeHost>();
}

}  // namespace

ProgramRunner::ProgramRunner(const TerminalOptions& options,
                             const std::filesystem::path& gameDirectory, Program program)
    : host_(HostFor(options)),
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
  std::unique_ptr<AudioDevice> device;
  if (!options.mute) {
    QuietenLibraries();
    // The signals that end the program are the watcher's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (auto opened = AudioDevice::Open(options.volume)) device = std::move(*opened);
  }
  if (realTime_ == nullptr) {
    // The paced host plays the queue itself and hands on what played.
    if (device) {
      playedDevice_ = std::move(device);
      static_cast<PacedHost*>(host_.get())->SetSound(&playedPieces_);
    }
  } else {
    if (device) {
      tones_ = std::move(device);
    } else {
      tones_ = std::make_unique<TimedToneConsumer>();
    }
    machine_.AddObserver(*this);
  }
  // SIGINT, SIGTERM and SIGHUP end the program as a closed window does.
  signals_.SetHandler([this] {
    host_->Close();
    Wake();
  });
  if (signals_.Requested()) host_->Close();
}

void ProgramRunner::SetHeld(bool held) {
  if (realTime_ != nullptr) realTime_->SetHeld(held);
}

ProgramRunner::~ProgramRunner() {
  Finish();
  machine_.RemoveObserver(*this);
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

void ProgramRunner::ToneQueued(const ToneEntry&) {
  tones_->Queued();
}

void ProgramRunner::Wake() {
  const char byte = 1;
  // A full pipe has a wake-up waiting already.
  [[maybe_unused]] const auto written = write(wakeWrite_, &byte, 1);
}

void ProgramRunner::Start() {
  if (tones_) tones_->Start(machine_.Speaker());
  if (playedDevice_) playedDevice_->Play(playedPieces_);
  thread_ = std::thread([this] { RunProgramThread(); });
}

bool ProgramRunner::TakeWakeups() {
  char bytes[64];
  while (read(wakeRead_, bytes, sizeof bytes) > 0) {
  }
  return ended_.load() || signals_.Requested();
}

void ProgramRunner::RunProgramThread() {
  try {
    exitStatus_ = program_(machine_);
    host_->ProgramEnded();
  } catch (const WindowClosed&) {
    exitStatus_ = 0;
  } catch (const std::exception& error) {
    host_->Report(std::string("unexpected error: ") + error.what());
    exitStatus_ = kExitAfterUnexpectedError;
  }
  ended_ = true;
  Wake();
}

int ProgramRunner::Finish() {
  signals_.SetHandler({});
  if (thread_.joinable()) {
    host_->Close();
    thread_.join();
  }
  if (tones_) tones_->Stop();
  if (playedDevice_) playedDevice_->Stop();
  return exitStatus_;
}

}  // namespace kegel

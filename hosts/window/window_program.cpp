#include "hosts/window/window_program.h"

#include <exception>
#include <string>

#include "hostkit/run/program_thread.h"
#include "hostkit/run/real_time_host.h"
#include "hosts/window/desktop/window_memory.h"

namespace kegel {
namespace {

bool OnVirtualTime(const WindowOptions& options) {
  return options.recorder != nullptr || options.replay != nullptr;
}

}  // namespace

Result<std::unique_ptr<WindowProgram>> WindowProgram::Open(
    const WindowOptions& options, const std::filesystem::path& gameDirectory, Program program,
    int speedup) {
  std::unique_ptr<WindowProgram> app(
      new WindowProgram(options, gameDirectory, std::move(program), speedup));
  if (const auto opened = app->OpenWindow(); !opened) return ErrorOf(opened);
  return app;
}

WindowProgram::WindowProgram(const WindowOptions& options,
                             const std::filesystem::path& gameDirectory, Program program,
                             int speedup)
    : options_(options),
      gameDirectory_(gameDirectory),
      speedup_(speedup),
      host_(SleepingHostFor(options.clockSeconds,
                            PacedHost::Feeds{options.recorder, options.replay}, speedup)),
      paced_(OnVirtualTime(options) ? static_cast<PacedHost*>(host_.get()) : nullptr),
      machine_(*host_, options.adapter, gameDirectory),
      program_(std::move(program)),
      muted_(options.mute),
      phosphor_(options.phosphor) {
  host_->SetKeySource(options.computer);
}

Result<void> WindowProgram::OpenWindow() {
  if (const auto started = sdl_.Start(); !started) return started;
  auto window = MakeMainWindow(options_);
  if (!window) return ErrorOf(window);
  window_ = std::move(*window);
  notice_.emplace(window_.get());
  fullScreen_ = std::make_unique<FullScreen>(window_.get());
  if (options_.fullScreen) fullScreen_->Enter();
  SDL_ShowWindow(window_.get());
  surface_ = std::make_unique<SdlWindowSurface>(window_.get());
  presenter_ = std::make_unique<Presenter>(*surface_);
  screenChangedEvent_ = SDL_RegisterEvents(2);
  if (screenChangedEvent_ == static_cast<std::uint32_t>(-1)) return Error{SdlError()};
  programEndedEvent_ = screenChangedEvent_ + 1;
  machine_.Screen().SetPhosphor(phosphor_);
  host_->Attach(machine_);
  machine_.AddObserver(*this);
  host_->OnScreenChange([this] {
    // One wake-up at a time is enough: the window copies the latest screen.
    if (screenEventPending_.exchange(true)) return;
    SDL_Event event{};
    event.type = screenChangedEvent_;
    SDL_PushEvent(&event);
  });
  sound_.emplace(machine_,
                 WindowSound::Choice{paced_ != nullptr, options_.volume, muted_, speedup_});
  if (sound_->NoDevice() && !muted_) {
    host_->Report("no sound (" + *sound_->NoDevice() + "); the game plays on without it");
  }
  if (paced_ != nullptr) paced_->SetSound(sound_->Pieces());
  SDL_StartTextInput();
  return {};
}

WindowProgram::~WindowProgram() {
  Finish();
  machine_.RemoveObserver(*this);
}

void WindowProgram::ProgramEnding() {
  VideoFrame frame;
  machine_.Screen().Snapshot(frame);
  std::lock_guard lock(lastPictureLock_);
  lastPicture_ = std::move(frame);
}

void WindowProgram::Finish() {
  signals_.SetHandler({});
  if (programThread_.joinable()) {
    host_->Close();
    programThread_.join();
  }
  if (sound_) sound_->Stop();
}

void WindowProgram::RunProgramThread() {
  exitStatus_ = RunProgramToItsEnd(program_, machine_, *host_);
  SDL_Event event{};
  event.type = programEndedEvent_;
  SDL_PushEvent(&event);
}

void WindowProgram::Give(std::string key) {
  ++keysGiven_;
  host_->PushKey(std::move(key));
}

void WindowProgram::Remember() {
  if (!options_.settingsPath) return;
  const auto saved = RememberWindow(*options_.settingsPath, *fullScreen_,
                                    phosphorChosen_ ? std::optional(phosphor_) : std::nullopt);
  if (!saved) host_->Report("the window's place is not kept (" + saved.Why() + ")");
}

int WindowProgram::Run() {
  sound_->Start();
  programThread_ = std::thread([this] { RunProgramThread(); });
  // SIGINT, SIGTERM and SIGHUP close the window, as its close button does.
  auto close = [] {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  };
  signals_.SetHandler(close);
  if (signals_.Requested()) close();
  const bool shown = Loop();
  // The program has ended by itself, or the window was closed and its thread
  // ends at its next wait.
  Finish();
  if (!shown) return kExitAfterUnexpectedError;
  Remember();
  return exitStatus_;
}

}  // namespace kegel

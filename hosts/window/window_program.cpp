/*
 * Opens the window around the program's shell, runs the two side by side and winds them up in
 * order. The program's side reaches the window's loop through SDL's event queue: a changed screen
 * and the program's end come as two event types registered here, an ending signal as SDL_QUIT. Run
 * starts the shell, stays in Loop, finishes the shell and then stores the settings.
 */
#include "hosts/window/window_program.h"

#include <string>

#include "hostkit/run/program_thread.h"
#include "hosts/window/desktop/window_memory.h"

namespace kegel {

Result<std::unique_ptr<WindowProgram>> WindowProgram::Open(
    const WindowOptions& options, const std::filesystem::path& gameDirectory, Program program,
    int speedup) {
  std::unique_ptr<WindowProgram> app(
      new WindowProgram(options, gameDirectory, std::move(program), speedup));
  // On failure the unique_ptr destroys the program, so the destructor also runs after an opening
  // that stopped halfway.
  if (const auto opened = app->OpenWindow(); !opened) return ErrorOf(opened);
  return app;
}

WindowProgram::WindowProgram(const WindowOptions& options,
                             const std::filesystem::path& gameDirectory, Program program,
                             int speedup)
    : shell_(options, gameDirectory, std::move(program), speedup),
      host_(shell_.Host()),
      machine_(shell_.GetMachine()),
      options_(options),
      gameDirectory_(gameDirectory),
      speedup_(speedup),
      muted_(options.mute),
      phosphor_(options.phosphor) {}

Result<void> WindowProgram::OpenWindow() {
  if (const auto started = sdl_.Start(); !started) return started;
  if (const auto opened = parts_.Open(options_); !opened) return opened;
  // SDL hands out the two types in a row and returns the first: 0x8000 means that 0x8001 is the
  // program's end.
  screenChangedEvent_ = SDL_RegisterEvents(2);
  if (screenChangedEvent_ == static_cast<std::uint32_t>(-1)) return Error{SdlError()};
  programEndedEvent_ = screenChangedEvent_ + 1;
  machine_.AddObserver(*this);
  // The exchange raises the flag and tells whether it was up, so ten changes in a row push one
  // event. The flag must go down before the screen is copied, or a change between the two would
  // wake nobody.
  host_.OnScreenChange([this] {
    // One wake-up at a time is enough: the window copies the latest screen.
    if (screenEventPending_.exchange(true)) return;
    SDL_Event event{};
    event.type = screenChangedEvent_;
    SDL_PushEvent(&event);
  });
  sound_.emplace(machine_,
                 WindowSound::Choice{shell_.OnVirtualTime(), options_.volume, muted_, speedup_});
  // A missing sound device does not fail the opening, and a muted player is not told of it.
  if (sound_->NoDevice() && !muted_) {
    host_.Report("no sound (" + *sound_->NoDevice() + "); the game plays on without it");
  }
  shell_.SetSound(*sound_);
  SDL_StartTextInput();
  return {};
}

WindowProgram::~WindowProgram() {
  // Members declared after shell_ are destroyed before it, so the program is finished while the
  // sound and the lock still exist. After Run this is a second call.
  shell_.Finish();
  machine_.RemoveObserver(*this);
}

void WindowProgram::ProgramEnding() {
  VideoFrame frame;
  machine_.Screen().Snapshot(frame);
  // The snapshot went into a local first, so the lock is held just for the move.
  std::lock_guard lock(lastPictureLock_);
  lastPicture_ = std::move(frame);
}

void WindowProgram::Give(std::string key) {
  // Counted before the push, so the count covers a key by the time the program can read it.
  ++keysGiven_;
  host_.PushKey(std::move(key));
}

void WindowProgram::Remember() {
  if (!options_.settingsPath) return;
  // phosphor_ starts from the options, so it is handed on only if it was chosen in the window.
  const auto saved = RememberWindow(*options_.settingsPath, parts_.Full(),
                                    phosphorChosen_ ? std::optional(phosphor_) : std::nullopt);
  if (!saved) host_.Report("the window's place is not kept (" + saved.Why() + ")");
}

int WindowProgram::Run() {
  shell_.Start([this] {
    SDL_Event event{};
    event.type = programEndedEvent_;
    SDL_PushEvent(&event);
  });
  // SIGINT, SIGTERM and SIGHUP close the window, as its close button does.
  shell_.OnEndingSignal([] {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  });
  const bool shown = Loop();
  // The program has ended by itself, or the window was closed and its thread
  // ends at its next wait.
  const int status = shell_.Finish();
  // The shell is finished in this case too, but its status gives way to the error's and nothing is
  // remembered.
  if (!shown) return kExitAfterUnexpectedError;
  Remember();
  return status;
}

}  // namespace kegel

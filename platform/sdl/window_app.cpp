#include "platform/sdl/window_app.h"

#include <cstring>
#include <exception>
#include <string>

#include "platform/sdl/audio_device.h"
#include "platform/sdl/display_layout.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/timed_tone_consumer.h"

namespace kegel {
namespace {

constexpr const char* kTitle = "Kegelrace";
constexpr int kExitAfterUnexpectedError = 1;

std::string SdlError() {
  const std::string error = SDL_GetError();
  return error.empty() ? "SDL gave no reason" : error;
}

// SDL falls back to drivers that show nothing when there is no display; the
// program then says that it cannot open a window, unless one of them was asked
// for by name (as the tests do).
void RequireVisibleDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                               std::strcmp(driver, "dummy") == 0);
  if (invisible && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
    throw WindowUnavailable("no display was found");
  }
}

WindowSize StartingWindowSize() {
  SDL_Rect usable{0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 640, 480};
  return WindowedSize(usable.w * 9 / 10, usable.h * 9 / 10);
}

// The sound device plays the queue, unless the sound is off or the clock runs
// faster than real time (the tests); without a device the queue is played
// silently, so the game keeps its pace.
std::unique_ptr<ToneConsumer> MakeToneConsumer(const WindowOptions& options, int speedup,
                                               Host& host) {
  if (!options.mute && speedup == 1) {
    std::string error;
    if (auto device = AudioDevice::Open(options.volume, error)) return device;
    host.Report("no sound (" + error + "); the game plays on without it");
  }
  return std::make_unique<TimedToneConsumer>(speedup);
}

}  // namespace

WindowApp::Sdl::Sdl() {
  // The screen is drawn in software straight into the window's own pixels: a
  // few megabytes instead of a graphics driver's hundred, and only what
  // changed is copied to the display (the environment's
  // SDL_FRAMEBUFFER_ACCELERATION still takes precedence).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowUnavailable(SdlError());
  try {
    RequireVisibleDisplay();
  } catch (...) {
    SDL_Quit();
    throw;
  }
}

WindowApp::Sdl::~Sdl() {
  SDL_Quit();
}

WindowApp::WindowApp(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                     Program program, int speedup)
    : host_(speedup),
      machine_(host_, options.adapter, gameDirectory),
      program_(std::move(program)),
      tones_(MakeToneConsumer(options, speedup, host_)) {
  const WindowSize size = StartingWindowSize();
  std::uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!options.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, flags));
  if (!window_) throw WindowUnavailable(SdlError());
  SDL_SetWindowMinimumSize(window_.get(), size.width / 4, size.height / 4);
  SDL_ShowCursor(options.windowed ? SDL_ENABLE : SDL_DISABLE);
  surface_ = std::make_unique<SdlWindowSurface>(window_.get());
  presenter_ = std::make_unique<Presenter>(*surface_);
  screenChangedEvent_ = SDL_RegisterEvents(2);
  if (screenChangedEvent_ == static_cast<std::uint32_t>(-1)) throw WindowUnavailable(SdlError());
  programEndedEvent_ = screenChangedEvent_ + 1;
  host_.Attach(machine_.Keys(), machine_.Screen());
  host_.OnScreenChange([this] {
    // One wake-up at a time is enough: the window copies the latest screen.
    if (screenEventPending_.exchange(true)) return;
    SDL_Event event{};
    event.type = screenChangedEvent_;
    SDL_PushEvent(&event);
  });
  machine_.SetToneObserver([this](const ToneEntry&) { tones_->Queued(); });
  SDL_StartTextInput();
}

WindowApp::~WindowApp() {
  Finish();
}

void WindowApp::Finish() {
  if (programThread_.joinable()) {
    host_.Close();
    programThread_.join();
  }
  tones_->Stop();
}

void WindowApp::RunProgramThread() {
  try {
    exitStatus_ = program_(machine_);
  } catch (const WindowClosed&) {
    exitStatus_ = 0;
  } catch (const std::exception& error) {
    host_.Report(std::string("unexpected error: ") + error.what());
    exitStatus_ = kExitAfterUnexpectedError;
  }
  SDL_Event event{};
  event.type = programEndedEvent_;
  SDL_PushEvent(&event);
}

void WindowApp::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

bool WindowApp::Handle(const SDL_Event& event, bool& redraw) {
  if (event.type == programEndedEvent_) return false;
  if (event.type == screenChangedEvent_) {
    screenEventPending_ = false;
    return true;
  }
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_KEYDOWN:
      if (IsFullScreenToggle(event.key.keysym)) {
        if (event.key.repeat == 0) ToggleFullScreen();
      } else if (auto key = KeyFromPress(event.key.keysym)) {
        host_.PushKey(std::move(*key));
      }
      break;
    case SDL_TEXTINPUT:
      for (std::string& key : KeysFromText(event.text.text)) host_.PushKey(std::move(key));
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        redraw = true;
      }
      break;
    default:
      break;
  }
  return true;
}

int WindowApp::Run() {
  tones_->Start(machine_.Speaker());
  programThread_ = std::thread([this] { RunProgramThread(); });
  bool running = true;
  bool redraw = true;
  try {
    while (running) {
      presenter_->Update(machine_.Screen(), redraw);
      framesShown_ = presenter_->FramesShown();
      redraw = false;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, presenter_->MillisecondsToNextBlink()) == 0) continue;
      running = Handle(event, redraw);
      while (running && SDL_PollEvent(&event) != 0) running = Handle(event, redraw);
    }
  } catch (const std::runtime_error& error) {
    host_.Report(std::string("cannot show the screen (") + error.what() + ")");
    Finish();
    return kExitAfterUnexpectedError;
  }
  // The program has ended by itself, or the window was closed and its thread
  // ends at its next wait.
  Finish();
  return exitStatus_;
}

}  // namespace kegel

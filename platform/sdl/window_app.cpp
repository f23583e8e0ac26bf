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
Result<void> RequireVisibleDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                               std::strcmp(driver, "dummy") == 0);
  if (invisible && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
    return Error{"no display was found"};
  }
  return {};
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
    auto device = AudioDevice::Open(options.volume);
    if (device) return std::move(*device);
    host.Report("no sound (" + device.Why() + "); the game plays on without it");
  }
  return std::make_unique<TimedToneConsumer>(speedup);
}

}  // namespace

Result<void> WindowApp::Sdl::Start() {
  // The screen is drawn in software and handed to the window as it is: a few
  // megabytes of pixels instead of a graphics driver's hundred (the
  // environment's SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still
  // take precedence).
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The signals that end the program are the signal watcher's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Error{SdlError()};
  started_ = true;
  return RequireVisibleDisplay();
}

WindowApp::Sdl::~Sdl() {
  if (started_) SDL_Quit();
}

Result<std::unique_ptr<WindowApp>> WindowApp::Open(const WindowOptions& options,
                                                   const std::filesystem::path& gameDirectory,
                                                   Program program, int speedup) {
  std::unique_ptr<WindowApp> app(
      new WindowApp(speedup, options.adapter, gameDirectory, std::move(program)));
  if (const auto opened = app->OpenWindow(options, speedup); !opened) return Error{opened.Why()};
  return app;
}

WindowApp::WindowApp(int speedup, Adapter adapter, const std::filesystem::path& gameDirectory,
                     Program program)
    : host_(speedup), machine_(host_, adapter, gameDirectory), program_(std::move(program)) {}

Result<void> WindowApp::OpenWindow(const WindowOptions& options, int speedup) {
  if (const auto started = sdl_.Start(); !started) return started;
  tones_ = MakeToneConsumer(options, speedup, host_);
  const WindowSize size = StartingWindowSize();
  std::uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!options.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, flags));
  if (!window_) return Error{SdlError()};
  SDL_SetWindowMinimumSize(window_.get(), size.width / 4, size.height / 4);
  SDL_ShowCursor(options.windowed ? SDL_ENABLE : SDL_DISABLE);
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) return Error{SdlError()};
  presenter_ = std::make_unique<Presenter>(renderer_.get());
  screenChangedEvent_ = SDL_RegisterEvents(2);
  if (screenChangedEvent_ == static_cast<std::uint32_t>(-1)) return Error{SdlError()};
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
  return {};
}

WindowApp::~WindowApp() {
  Finish();
}

void WindowApp::Finish() {
  signals_.SetHandler({});
  if (programThread_.joinable()) {
    host_.Close();
    programThread_.join();
  }
  if (tones_) tones_->Stop();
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
    case SDL_RENDER_TARGETS_RESET:
      redraw = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      presenter_->Reset();
      break;
    default:
      break;
  }
  return true;
}

int WindowApp::Run() {
  tones_->Start(machine_.Speaker());
  programThread_ = std::thread([this] { RunProgramThread(); });
  // SIGINT, SIGTERM and SIGHUP close the window, as its close button does.
  auto close = [] {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  };
  signals_.SetHandler(close);
  if (signals_.Requested()) close();
  bool running = true;
  bool redraw = true;
  while (running) {
    if (const auto shown = presenter_->Update(machine_.Screen(), redraw); !shown) {
      host_.Report("cannot show the screen (" + shown.Why() + ")");
      Finish();
      return kExitAfterUnexpectedError;
    }
    framesShown_ = presenter_->FramesShown();
    redraw = false;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, presenter_->MillisecondsToNextBlink()) == 0) continue;
    running = Handle(event, redraw);
    while (running && SDL_PollEvent(&event) != 0) running = Handle(event, redraw);
  }
  // The program has ended by itself, or the window was closed and its thread
  // ends at its next wait.
  Finish();
  return exitStatus_;
}

}  // namespace kegel

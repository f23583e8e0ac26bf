#include "hosts/window/window_app.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

#include "hostkit/display/display_layout.h"
#include "hostkit/display/display_names.h"
#include "hostkit/settings/settings_file.h"
#include "hosts/window/picture/screenshot.h"
#include "hosts/window/picture/window_icon.h"
#include "hosts/window/quiet_libraries.h"
#include "hosts/window/real_time_host.h"
#include "hosts/window/sound/timed_tone_consumer.h"
#include "hosts/window/window_place.h"

namespace kegel {
namespace {

constexpr const char* kTitle = "Kegelrace";
constexpr int kExitAfterUnexpectedError = 1;
constexpr auto kNoticeTime = std::chrono::seconds(3);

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

Rect FromSdl(const SDL_Rect& rect) {
  return {rect.x, rect.y, rect.w, rect.h};
}

// The remembered place if it is still on a screen, else the first screen's
// default place.
Rect StartingPlace(const WindowOptions& options) {
  std::vector<Rect> screens;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0) screens.push_back(FromSdl(usable));
  }
  if (options.place) {
    if (auto place = RememberedPlace(*options.place, screens)) return *place;
  }
  return DefaultWindowPlace(screens.empty() ? Rect{0, 0, 640, 480} : screens.front());
}

bool OnVirtualTime(const WindowOptions& options) {
  return options.recorder != nullptr || options.replay != nullptr;
}

}  // namespace

Result<void> WindowApp::Sdl::Start() {
  QuietenLibraries();
  // The screen is drawn in software straight into the window's own pixels: a
  // few megabytes instead of a graphics driver's hundred, and only what
  // changed is copied to the display (the environment's
  // SDL_FRAMEBUFFER_ACCELERATION still takes precedence).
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
      new WindowApp(options, gameDirectory, std::move(program), speedup));
  if (const auto opened = app->OpenWindow(speedup); !opened) return Error{opened.Why()};
  return app;
}

WindowApp::WindowApp(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                     Program program, int speedup)
    : options_(options),
      gameDirectory_(gameDirectory),
      host_(OnVirtualTime(options)
                ? std::unique_ptr<WindowedHost>(std::make_unique<PacedHost>(
                      options.clockSeconds, PacedHost::Feeds{options.recorder, options.replay},
                      speedup))
                : std::make_unique<RealTimeHost>(speedup)),
      paced_(OnVirtualTime(options) ? static_cast<PacedHost*>(host_.get()) : nullptr),
      machine_(*host_, options.adapter, gameDirectory),
      program_(std::move(program)),
      muted_(options.mute),
      phosphor_(options.phosphor) {
  host_->SetKeySource(options.computer);
}

Result<void> WindowApp::OpenWindow(int speedup) {
  if (const auto started = sdl_.Start(); !started) return started;
  const Rect place = StartingPlace(options_);
  // Made hidden, so that a window that starts full screen is never seen at
  // its desktop place first.
  window_.reset(
      SDL_CreateWindow(kTitle, place.x, place.y, place.width, place.height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window_) return Error{SdlError()};
  SetWindowIcon(window_.get());
  SDL_SetWindowMinimumSize(window_.get(), kSmallestWindowWidth, kSmallestWindowHeight);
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
  host_->OnScreenChange([this] {
    // One wake-up at a time is enough: the window copies the latest screen.
    if (screenEventPending_.exchange(true)) return;
    SDL_Event event{};
    event.type = screenChangedEvent_;
    SDL_PushEvent(&event);
  });
  // The sound device plays the queue, unless the clock runs faster than real
  // time (the tests); without a device the queue is played silently, so the
  // game keeps its pace.  It is opened even when the sound starts off, so
  // that Ctrl+F8 can turn it on.
  if (speedup == 1) {
    if (auto device = AudioDevice::Open(options_.volume)) {
      (*device)->SetMuted(muted_);
      audio_ = device->get();
      if (paced_ != nullptr) {
        playedDevice_ = std::move(*device);
        paced_->SetSound(&playedPieces_);
      } else {
        tones_ = std::move(*device);
      }
    } else if (!muted_) {
      host_->Report("no sound (" + device.Why() + "); the game plays on without it");
    }
  }
  // The paced host plays the queue itself.
  if (paced_ == nullptr) {
    if (!tones_) tones_ = std::make_unique<TimedToneConsumer>(speedup);
    machine_.AddObserver(*this);
  }
  SDL_StartTextInput();
  return {};
}

WindowApp::~WindowApp() {
  Finish();
}

void WindowApp::ToneQueued(const ToneEntry&) {
  tones_->Queued();
}

void WindowApp::Finish() {
  signals_.SetHandler({});
  if (programThread_.joinable()) {
    host_->Close();
    programThread_.join();
  }
  if (tones_) tones_->Stop();
  if (playedDevice_) playedDevice_->Stop();
}

void WindowApp::RunProgramThread() {
  try {
    exitStatus_ = program_(machine_);
    host_->ProgramEnded();
  } catch (const WindowClosed&) {
    exitStatus_ = 0;
  } catch (const std::exception& error) {
    host_->Report(std::string("unexpected error: ") + error.what());
    exitStatus_ = kExitAfterUnexpectedError;
  }
  SDL_Event event{};
  event.type = programEndedEvent_;
  SDL_PushEvent(&event);
}

void WindowApp::Give(std::string key) {
  ++keysGiven_;
  host_->PushKey(std::move(key));
}

void WindowApp::Notice(const std::string& text) {
  SDL_SetWindowTitle(window_.get(), (std::string(kTitle) + ": " + text).c_str());
  noticeEnd_ = Clock::now() + kNoticeTime;
}

int WindowApp::MillisecondsToNoticeEnd() const {
  if (!noticeEnd_) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*noticeEnd_ - Clock::now());
  return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

void WindowApp::EndNoticeIfDue() {
  if (!noticeEnd_ || Clock::now() < *noticeEnd_) return;
  noticeEnd_.reset();
  SDL_SetWindowTitle(window_.get(), kTitle);
}

void WindowApp::SaveScreenshot() {
  VideoFrame frame;
  machine_.Screen().Snapshot(frame);
  const auto path = kegel::SaveScreenshot(
      frame, options_.screenshotDirectory.value_or(gameDirectory_), std::time(nullptr));
  if (path) {
    Notice("screenshot " + path->filename().string());
  } else {
    host_->Report("no screenshot (" + path.Why() + ")");
    Notice("no screenshot");
  }
}

void WindowApp::ToggleMute() {
  if (audio_ == nullptr) {
    Notice("no sound device");
    return;
  }
  muted_ = !muted_;
  audio_->SetMuted(muted_);
  Notice(muted_ ? "sound off" : "sound on");
}

void WindowApp::NextPhosphor() {
  phosphor_ = kegel::NextPhosphor(phosphor_);
  machine_.Screen().SetPhosphor(phosphor_);
  Notice(std::string(NameOf(phosphor_)) + " phosphor");
}

bool WindowApp::Obey(Hotkey hotkey) {
  switch (hotkey) {
    case Hotkey::kFullScreen:
      if (fullScreen_->On()) {
        fullScreen_->Leave();
      } else {
        fullScreen_->Enter();
      }
      return true;
    case Hotkey::kScreenshot:
      SaveScreenshot();
      return true;
    case Hotkey::kMute:
      ToggleMute();
      return true;
    case Hotkey::kPhosphor:
      NextPhosphor();
      return true;
    case Hotkey::kQuit:
      return false;
  }
  return true;
}

void WindowApp::RememberWindow() {
  if (!options_.settingsPath) return;
  Settings state;
  const Rect& place = fullScreen_->WindowedPlace();
  state.fullScreen = fullScreen_->On();
  state.windowX = place.x;
  state.windowY = place.y;
  state.windowWidth = place.width;
  state.windowHeight = place.height;
  if (const auto saved = SaveSettings(*options_.settingsPath, WindowEntries(state)); !saved) {
    host_->Report("the window's place is not kept (" + saved.Why() + ")");
  }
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
      if (auto hotkey = HotkeyOf(event.key.keysym, options_.adapter == Adapter::kHercules)) {
        if (event.key.repeat == 0) return Obey(*hotkey);
      } else if (auto key = KeyFromPress(event.key.keysym)) {
        Give(std::move(*key));
      }
      break;
    case SDL_TEXTINPUT:
      for (std::string& key : KeysFromText(event.text.text)) Give(std::move(key));
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_MOVED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        fullScreen_->NoteMovedOrResized();
      }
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
  if (tones_) tones_->Start(machine_.Speaker());
  if (playedDevice_) playedDevice_->Play(playedPieces_);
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
      host_->Report("cannot show the screen (" + shown.Why() + ")");
      Finish();
      return kExitAfterUnexpectedError;
    }
    framesShown_ = presenter_->FramesShown();
    redraw = false;
    EndNoticeIfDue();
    const int blink = presenter_->MillisecondsToNextBlink();
    const int notice = MillisecondsToNoticeEnd();
    const int timeout = blink < 0 ? notice : notice < 0 ? blink : std::min(blink, notice);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout) == 0) continue;
    running = Handle(event, redraw);
    while (running && SDL_PollEvent(&event) != 0) running = Handle(event, redraw);
  }
  // The program has ended by itself, or the window was closed and its thread
  // ends at its next wait.
  Finish();
  RememberWindow();
  return exitStatus_;
}

}  // namespace kegel

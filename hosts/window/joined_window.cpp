#include "hosts/window/joined_window.h"

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>

#include "hostkit/display/player_texts.h"
#include "hostkit/run/signal_watcher.h"
#include "hosts/audio/room_sound.h"
#include "hosts/room_link/joined_room.h"
#include "hosts/window/desktop/full_screen.h"
#include "hosts/window/desktop/main_window.h"
#include "hosts/window/desktop/sdl_video.h"
#include "hosts/window/desktop/title_notice.h"
#include "hosts/window/keys/hotkeys.h"
#include "hosts/window/keys/key_map.h"
#include "hosts/window/picture/presenter.h"
#include "hosts/window/picture/window_surface.h"
#include "os/report.h"
#include "pc/screen/video.h"

namespace kegel {
namespace {

constexpr int kRoomGone = 1;
constexpr int kCannotStart = 2;

// The window's title: the room, the seat and whose turn it is.
std::string TitleOf(const RoomView& view, bool connected) {
  std::string title = std::string(TitleNotice::kTitle) + " - kamer " + view.Code();
  if (view.Seat() > 0) title += ", speler " + std::to_string(view.Seat());
  if (view.Seat() == 0) title += ", je kijkt mee";
  if (!connected) return title + " - verbinden...";
  const int asked = view.Answering();
  if (view.Asking().kind == QuestionKind::kNone) return title;
  if (asked > 0 && asked == view.Seat()) return title + " - jij bent aan de beurt";
  if (asked == 0) return title + " - de computer is aan de beurt";
  return title + " - speler " + std::to_string(asked) + " is aan de beurt";
}

class JoinedWindow {
 public:
  JoinedWindow(const WindowOptions& options, JoinedRoom& room, std::uint32_t newsEvent)
      : options_(options), room_(room), newsEvent_(newsEvent), video_(options.adapter) {}

  Result<void> Open() {
    auto window = MakeMainWindow(options_);
    if (!window) return ErrorOf(window);
    window_ = std::move(*window);
    notice_.emplace(window_.get());
    fullScreen_ = std::make_unique<FullScreen>(window_.get());
    if (options_.fullScreen) fullScreen_->Enter();
    SDL_ShowWindow(window_.get());
    surface_ = std::make_unique<SdlWindowSurface>(window_.get());
    presenter_ = std::make_unique<Presenter>(*surface_);
    presenter_->Hold(room_.View().Frame());
    muted_ = options_.mute;
    sound_.emplace(options_.volume, muted_);
    SDL_StartTextInput();
    return {};
  }

  int Run(std::atomic<bool>& newsPending) {
    bool redraw = true;
    while (true) {
      newsPending = false;
      TakeNews();
      if (const auto shown = presenter_->Update(video_, redraw); !shown) {
        ReportLine("cannot show the screen (" + shown.Why() + ")");
        return kRoomGone;
      }
      redraw = false;
      notice_->EndIfDue();
      ShowTitle();
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, notice_->MillisecondsToEnd()) == 0) continue;
      do {
        if (!Handle(event, redraw)) return failed_ ? kRoomGone : 0;
      } while (SDL_PollEvent(&event) != 0);
    }
  }

 private:
  // A notice in the title for a while; the room's title comes back after it.
  void Notice(const std::string& text) {
    notice_->Show(text);
    title_.clear();
  }
  // The room and the seat in the title, while no notice is there.
  void ShowTitle() {
    if (notice_->MillisecondsToEnd() >= 0) return;
    std::string title = TitleOf(room_.View(), room_.Connected());
    if (room_.View().Ended()) title += " - " + room_.EndSentence();
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(window_.get(), title_.c_str());
  }

  // What came from the room.
  void TakeNews() {
    JoinedRoom::Taken taken = room_.Pump();
    if (taken.screen) presenter_->Hold(room_.View().Frame());
    for (const SoundMessage& sound : taken.sounds) sound_->Take(sound);
    for (const std::string& notice : taken.notices) Notice(notice);
    if (taken.failure && !failed_) {
      ReportLine(*taken.failure);
      presenter_->SetOverlay(FailureBox(*taken.failure));
      failed_ = true;
    }
  }

  bool HandleKeyDown(const SDL_KeyboardEvent& key) {
    // A room that is not there stays said until a key.
    if (failed_) return false;
    if (auto hotkey = HotkeyOf(key.keysym, options_.adapter == Adapter::kHercules)) {
      if (key.repeat != 0) return true;
      switch (*hotkey) {
        case Hotkey::kFullScreen:
          if (fullScreen_->On()) {
            fullScreen_->Leave();
          } else {
            fullScreen_->Enter();
          }
          break;
        case Hotkey::kMute:
          muted_ = !muted_;
          sound_->SetMuted(muted_);
          Notice(muted_ ? "geluid uit" : "geluid aan");
          break;
        case Hotkey::kQuit:
          return false;
        default:
          break;
      }
    } else if (auto given = KeyFromPress(key.keysym)) {
      if (room_.Stops(*given)) return false;
      room_.Key(*given);
    }
    return true;
  }

  bool Handle(const SDL_Event& event, bool& redraw) {
    if (event.type == newsEvent_) return true;
    switch (event.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN:
        return HandleKeyDown(event.key);
      case SDL_TEXTINPUT:
        if (failed_) break;
        for (const std::string& key : KeysFromText(event.text.text)) room_.Key(key);
        break;
      case SDL_WINDOWEVENT:
        if (fullScreen_->Noted(event.window)) redraw = true;
        break;
      default:
        break;
    }
    return true;
  }

  const WindowOptions& options_;
  JoinedRoom& room_;
  const std::uint32_t newsEvent_;
  // What the presenter is handed besides the room's frame, which it holds.
  const Video video_;
  WindowPointer window_;
  std::optional<TitleNotice> notice_;
  std::unique_ptr<FullScreen> fullScreen_;
  std::unique_ptr<SdlWindowSurface> surface_;
  std::unique_ptr<Presenter> presenter_;
  std::optional<RoomSound> sound_;
  bool muted_ = false;
  bool failed_ = false;
  std::string title_;  // the title shown, empty while a notice is
};

}  // namespace

int RunJoinedWindow(const WindowOptions& options, const RoomAddress& address) {
  // First, so that every thread starts with the signals blocked that it
  // waits for.
  SignalWatcher signals;
  SdlVideo sdl;
  if (const auto started = sdl.Start(); !started) {
    ReportLine("cannot open a window (" + started.Why() + ")");
    return kCannotStart;
  }
  const std::uint32_t newsEvent = SDL_RegisterEvents(1);
  std::atomic<bool> newsPending{false};
  auto room = JoinedRoom::Open(address, SeatTokens::OfUser(), [&newsPending, newsEvent] {
    // One wake-up at a time is enough: the window takes all that came.
    if (newsPending.exchange(true)) return;
    SDL_Event event{};
    event.type = newsEvent;
    SDL_PushEvent(&event);
  });
  if (!room) {
    ReportLine(room.Why());
    return kCannotStart;
  }
  JoinedWindow window(options, **room, newsEvent);
  if (const auto opened = window.Open(); !opened) {
    ReportLine("cannot open a window (" + opened.Why() + ")");
    return kCannotStart;
  }
  // SIGINT, SIGTERM and SIGHUP close the window, as its close button does.
  auto close = [] {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  };
  signals.SetHandler(close);
  if (signals.Requested()) close();
  const int status = window.Run(newsPending);
  signals.SetHandler({});
  (*room)->Leave();
  return status;
}

}  // namespace kegel

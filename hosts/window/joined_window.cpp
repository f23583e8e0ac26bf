#include "hosts/window/joined_window.h"

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "hostkit/display/help_text.h"
#include "hostkit/run/signal_watcher.h"
#include "hosts/audio/room_sound.h"
#include "hosts/room_link/joined_room.h"
#include "hosts/window/desktop/sdl_video.h"
#include "hosts/window/joined_title.h"
#include "hosts/window/keys/hotkeys.h"
#include "hosts/window/keys/key_map.h"
#include "hosts/window/window_parts.h"
#include "os/report.h"
#include "pc/screen/video.h"

namespace kegel {
namespace {

constexpr int kRoomGone = 1;
constexpr int kCannotStart = 2;

class JoinedWindow {
 public:
  JoinedWindow(const WindowOptions& options, JoinedRoom& room, std::uint32_t newsEvent)
      : options_(options), room_(room), newsEvent_(newsEvent), video_(options.adapter) {}

  Result<void> Open() {
    if (const auto opened = parts_.Open(options_); !opened) return opened;
    Hold();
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
      if (const auto shown = parts_.Picture().Update(video_, redraw); !shown) {
        ReportLine("cannot show the screen (" + shown.Why() + ")");
        return kRoomGone;
      }
      redraw = false;
      parts_.Notice().EndIfDue();
      ShowTitle();
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, parts_.Notice().MillisecondsToEnd()) == 0) continue;
      do {
        if (!Handle(event, redraw)) return failed_ ? kRoomGone : 0;
      } while (SDL_PollEvent(&event) != 0);
    }
  }

 private:
  // The room's screen in the picture, in the phosphor chosen with F11.
  void Hold() {
    if (!phosphor_) return parts_.Picture().Hold(room_.View().Frame());
    VideoFrame frame = room_.View().Frame();
    frame.phosphor = *phosphor_;
    parts_.Picture().Hold(frame);
  }

  // A notice in the title for a while; the room's title comes back after it.
  void Notice(const std::string& text) {
    parts_.Notice().Show(text);
    title_.clear();
  }
  // The room and the seat in the title, while no notice is there.
  void ShowTitle() {
    if (parts_.Notice().MillisecondsToEnd() >= 0) return;
    std::string title = JoinedTitle(room_.View(), room_.Connected());
    if (room_.View().Ended()) title += " - " + room_.EndSentence();
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(parts_.Window(), title_.c_str());
  }

  // What came from the room.
  void TakeNews() {
    JoinedRoom::Taken taken = room_.Pump();
    if (taken.screen) Hold();
    for (const SoundMessage& sound : taken.sounds) sound_->Take(sound);
    for (const std::string& notice : taken.notices) Notice(notice);
    if (taken.failure && !failed_) {
      ReportLine(*taken.failure);
      parts_.ShowFailure(*taken.failure);
      failed_ = true;
    }
  }

  void SaveScreenshot() {
    VideoFrame frame = room_.View().Frame();
    if (phosphor_) frame.phosphor = *phosphor_;
    // Without a pictures folder the file is in the folder the window was
    // started in.
    std::error_code error;
    const auto folder = options_.screenshotDirectory.value_or(std::filesystem::current_path(error));
    if (const auto failed =
            parts_.SaveScreenshot(frame, folder, options_.screenshotDirectory.has_value())) {
      ReportLine(*failed);
    }
  }

  // Does what a window key asks; false when it closes the window.
  bool Obey(Hotkey hotkey) {
    // Each key's notice takes the title for a while.
    title_.clear();
    switch (hotkey) {
      case Hotkey::kHelp:
        parts_.ShowHelp(RoomKeysHeading(), RoomKeysHelp());
        break;
      case Hotkey::kFullScreen:
        parts_.ToggleFullScreen();
        break;
      case Hotkey::kScreenshot:
        SaveScreenshot();
        break;
      case Hotkey::kMute:
        muted_ = !muted_;
        sound_->SetMuted(muted_);
        Notice(muted_ ? "geluid uit" : "geluid aan");
        break;
      case Hotkey::kPhosphor:
        phosphor_ = parts_.NextPhosphor(phosphor_.value_or(room_.View().Frame().phosphor));
        Hold();
        break;
      case Hotkey::kQuit:
        return false;
    }
    return true;
  }

  bool HandleKeyDown(const SDL_KeyboardEvent& key) {
    // A room that is not there stays said until a key.
    if (failed_) return false;
    if (parts_.CloseBox(key.timestamp)) return true;
    // F11 where the room's screen is the monochrome one.
    const bool monochrome = room_.View().Frame().adapter == Adapter::kHercules;
    if (auto seat = ComputerSeatKey(key.keysym)) {
      if (key.repeat == 0) {
        if (auto why = room_.GiveToComputer(*seat)) Notice(*why);
      }
      // The digit the key types is no key for the room.
      SDL_PumpEvents();
      SDL_FlushEvent(SDL_TEXTINPUT);
    } else if (auto hotkey = HotkeyOf(key.keysym, monochrome)) {
      if (key.repeat == 0) return Obey(*hotkey);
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
      case SDL_MOUSEBUTTONDOWN:
        if (parts_.Shown() == WindowParts::Box::kHelp) parts_.CloseBox(event.button.timestamp);
        break;
      case SDL_TEXTINPUT:
        if (failed_ || parts_.Shown() != WindowParts::Box::kNone) break;
        for (const std::string& key : KeysFromText(event.text.text)) room_.Key(key);
        break;
      case SDL_WINDOWEVENT:
        if (parts_.Full().Noted(event.window)) redraw = true;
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
  WindowParts parts_;
  std::optional<RoomSound> sound_;
  bool muted_ = false;
  std::optional<Phosphor> phosphor_;  // chosen with F11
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

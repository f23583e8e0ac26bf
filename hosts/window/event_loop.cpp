// The window's event loop: it shows the screen as it changes, hands the keys
// to the program, and closes the box over the picture at a key or click.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/display/player_texts.h"
#include "hosts/window/keys/key_map.h"
#include "hosts/window/picture/text_box.h"
#include "hosts/window/window_program.h"
#include "pc/screen/cp437.h"

namespace kegel {
namespace {

// The sentence in the characters the box can show.
std::string InCodePage(std::string_view utf8) {
  std::string text;
  while (!utf8.empty()) {
    const auto ch = TakeUtf8Char(utf8);
    if (!ch) {
      utf8.remove_prefix(1);
      text += '?';
      continue;
    }
    const auto code = UnicodeToCp437(*ch);
    text += code && *code >= ' ' ? static_cast<char>(*code) : '?';
  }
  return text;
}

int Earliest(int first, int second) {
  if (first < 0) return second;
  if (second < 0) return first;
  return std::min(first, second);
}

}  // namespace

bool WindowProgram::Loop() {
  bool running = true;
  bool redraw = true;
  while (running) {
    if (const auto shown = presenter_->Update(machine_.Screen(), redraw); !shown) {
      host_.Report("cannot show the screen (" + shown.Why() + ")");
      return false;
    }
    framesShown_ = presenter_->FramesShown();
    redraw = false;
    notice_->EndIfDue();
    const int timeout =
        Earliest(presenter_->MillisecondsToNextBlink(), notice_->MillisecondsToEnd());
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout) == 0) continue;
    running = Handle(event, redraw);
    while (running && SDL_PollEvent(&event) != 0) running = Handle(event, redraw);
  }
  return true;
}

bool WindowProgram::ProgramEnded() {
  programEnded_ = true;
  if (shell_.ExitStatus() == 0) return false;
  const std::string sentence = host_.LastReport();
  std::optional<VideoFrame> picture;
  {
    std::lock_guard lock(lastPictureLock_);
    picture = std::move(lastPicture_);
  }
  if (sentence.empty()) return false;
  if (picture) presenter_->Hold(*picture);
  presenter_->SetOverlay(FailureBox(InCodePage(sentence)));
  shown_ = Shown::kFailure;
  boxShownAt_ = SDL_GetTicks();
  showsBox_ = true;
  return true;
}

bool WindowProgram::CloseBox(std::uint32_t timestamp) {
  // Keys pressed before the box came were meant for the game.
  if (shown_ == Shown::kGame || static_cast<std::int32_t>(timestamp - boxShownAt_) < 0) {
    return false;
  }
  if (shown_ == Shown::kHelp) {
    presenter_->SetOverlay({});
    shown_ = Shown::kGame;
    showsBox_ = false;
  }
  // The characters the key types are no key for the game either.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_TEXTINPUT);
  return true;
}

bool WindowProgram::HandleKeyDown(const SDL_KeyboardEvent& key) {
  if (CloseBox(key.timestamp)) return !programEnded_;
  if (programEnded_) return true;
  if (auto hotkey = HotkeyOf(key.keysym, options_.adapter == Adapter::kHercules)) {
    if (key.repeat == 0) return Obey(*hotkey);
  } else if (auto given = KeyFromPress(key.keysym)) {
    Give(std::move(*given));
  }
  return true;
}

bool WindowProgram::Handle(const SDL_Event& event, bool& redraw) {
  if (event.type == programEndedEvent_) return ProgramEnded();
  if (event.type == screenChangedEvent_) {
    screenEventPending_ = false;
    return true;
  }
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_KEYDOWN:
      return HandleKeyDown(event.key);
    case SDL_MOUSEBUTTONDOWN:
      if (shown_ == Shown::kHelp) CloseBox(event.button.timestamp);
      break;
    case SDL_TEXTINPUT:
      if (shown_ != Shown::kGame || programEnded_) break;
      for (std::string& key : KeysFromText(event.text.text)) Give(std::move(key));
      break;
    case SDL_WINDOWEVENT:
      if (fullScreen_->Noted(event.window)) redraw = true;
      break;
    default:
      break;
  }
  return true;
}

}  // namespace kegel

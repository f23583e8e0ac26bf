// The window's event loop: it shows the screen as it changes, hands the keys
// to the program, and closes the box over the picture at a key or click.
#include <algorithm>
#include <cstdint>

#include "hosts/window/keys/key_map.h"
#include "hosts/window/window_program.h"

namespace kegel {
namespace {

// A negative time means none: -1 and 500 give 500, while -1 and -1 give -1, on which
// SDL_WaitEventTimeout waits without limit.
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
    if (const auto shown = parts_.Picture().Update(machine_.Screen(), redraw); !shown) {
      host_.Report("cannot show the screen (" + shown.Why() + ")");
      return false;
    }
    framesShown_ = parts_.Picture().FramesShown();
    redraw = false;
    parts_.Notice().EndIfDue();
    const int timeout =
        Earliest(parts_.Picture().MillisecondsToNextBlink(), parts_.Notice().MillisecondsToEnd());
    SDL_Event event;
    // Nothing came in time: going round again takes away a due notice and lets Update show the
    // next blink phase.
    if (SDL_WaitEventTimeout(&event, timeout) == 0) continue;
    // The queue is drained before drawing again, so a burst of events costs one Update; Handle
    // sets redraw but never clears it, so no later event loses the request.
    running = Handle(event, redraw);
    while (running && SDL_PollEvent(&event) != 0) running = Handle(event, redraw);
  }
  return true;
}

// The window stays open only when the program failed and left a sentence to show; otherwise false
// ends the loop.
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
  if (picture) parts_.Picture().Hold(*picture);
  parts_.ShowFailure(sentence);
  showsBox_ = true;
  return true;
}

bool WindowProgram::CloseBox(std::uint32_t timestamp) {
  const bool closed = parts_.CloseBox(timestamp);
  showsBox_ = parts_.Shown() != WindowParts::Box::kNone;
  return closed;
}

bool WindowProgram::HandleKeyDown(const SDL_KeyboardEvent& key) {
  // The key that closes a box does nothing else, except that once the program has ended it closes
  // the window too.
  if (CloseBox(key.timestamp)) return !programEnded_;
  if (programEnded_) return true;
  if (auto hotkey = HotkeyOf(key.keysym, options_.adapter == Adapter::kHercules)) {
    // Repeats of a held hotkey stop here and never reach the program as keys.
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
      // A click closes just the help box; any other box waits for a key.
      if (parts_.Shown() == WindowParts::Box::kHelp) CloseBox(event.button.timestamp);
      break;
    case SDL_TEXTINPUT:
      if (parts_.Shown() != WindowParts::Box::kNone || programEnded_) break;
      for (std::string& key : KeysFromText(event.text.text)) Give(std::move(key));
      break;
    case SDL_WINDOWEVENT:
      if (parts_.Full().Noted(event.window)) redraw = true;
      break;
    default:
      break;
  }
  return true;
}

}  // namespace kegel

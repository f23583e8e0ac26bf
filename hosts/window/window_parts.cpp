/*
 * Builds the window with the parts that hang on it, and puts boxes of text over the picture and
 * notices in the title. Open has to succeed before a method that reaches those parts is called,
 * because it is what creates them. Help and failures both pass through ShowBox, which notes the
 * kind of box and the tick it came; CloseBox judges by these two whether a key press was meant for
 * the box or for the game.
 */
#include "hosts/window/window_parts.h"

#include <algorithm>
#include <ctime>

#include "hostkit/display/display_names.h"
#include "hostkit/display/player_texts.h"
#include "hosts/window/picture/screenshot.h"
#include "pc/screen/cp437.h"

namespace kegel {
namespace {

constexpr std::size_t kKeysColumn = 20;

void AddHelp(std::vector<std::string>& lines, std::string_view heading,
             std::span<const HelpLine> help) {
  lines.emplace_back(heading);
  for (const HelpLine& line : help) {
    std::string text(line.keys);
    // At least one space parts the keys from what they do: 6 characters are padded to 20, while 22
    // grow to 23 and push their text out of the column.
    text.resize(std::max(kKeysColumn, text.size() + 1), ' ');
    lines.push_back(text + std::string(line.does));
  }
}

// The sentence in the characters the box can show.
std::string InCodePage(std::string_view utf8) {
  std::string text;
  while (!utf8.empty()) {
    const auto ch = TakeUtf8Char(utf8);
    if (!ch) {
      // Dropping a byte after a failed decode makes sure that the loop comes to an end.
      utf8.remove_prefix(1);
      text += '?';
      continue;
    }
    const auto code = UnicodeToCp437(*ch);
    text += code && *code >= ' ' ? static_cast<char>(*code) : '?';
  }
  return text;
}

}  // namespace

Result<void> WindowParts::Open(const WindowOptions& options) {
  auto window = MakeMainWindow(options);
  if (!window) return ErrorOf(window);
  window_ = std::move(*window);
  // These parts are given the raw pointer that window_ owns. As window_ is declared before them,
  // it is destroyed after them.
  notice_.emplace(window_.get());
  fullScreen_ = std::make_unique<FullScreen>(window_.get());
  if (options.fullScreen) fullScreen_->Enter();
  SDL_ShowWindow(window_.get());
  surface_ = std::make_unique<SdlWindowSurface>(window_.get());
  presenter_ = std::make_unique<Presenter>(*surface_);
  return {};
}

void WindowParts::ToggleFullScreen() {
  if (fullScreen_->On()) {
    fullScreen_->Leave();
  } else {
    fullScreen_->Enter();
  }
}

void WindowParts::ShowBox(std::vector<std::string> lines, Box box) {
  presenter_->SetOverlay(std::move(lines));
  box_ = box;
  // SDL stamps its events from the same clock, so CloseBox can compare the two.
  boxShownAt_ = SDL_GetTicks();
}

void WindowParts::ShowHelp(std::string_view moreHeading, std::span<const HelpLine> more) {
  std::vector<std::string> lines;
  AddHelp(lines, GameKeysHeading(), GameKeysHelp());
  lines.emplace_back();
  AddHelp(lines, WindowKeysHeading(), WindowKeysHelp());
  if (!more.empty()) {
    lines.emplace_back();
    AddHelp(lines, moreHeading, more);
  }
  ShowBox(std::move(lines), Box::kHelp);
}

void WindowParts::ShowFailure(std::string_view sentence) {
  ShowBox(FailureBox(InCodePage(sentence)), Box::kFailure);
}

bool WindowParts::CloseBox(std::uint32_t timestamp) {
  // Keys pressed before the box came were meant for the game.
  if (box_ == Box::kNone || static_cast<std::int32_t>(timestamp - boxShownAt_) < 0) {
    return false;
  }
  // A failure's box stays and box_ keeps its value, yet the answer is true, so the caller decides
  // what follows.
  if (box_ == Box::kHelp) {
    presenter_->SetOverlay({});
    box_ = Box::kNone;
  }
  // The characters the key types are no key for the game either.
  SDL_PumpEvents();
  // A flush reaches only what is queued, hence the pump before it.
  SDL_FlushEvent(SDL_TEXTINPUT);
  return true;
}

std::optional<std::string> WindowParts::SaveScreenshot(const VideoFrame& frame,
                                                       const std::filesystem::path& folder,
                                                       bool named) {
  // The qualifier is needed, as the member of the same name hides the free function.
  const auto path = kegel::SaveScreenshot(frame, folder, std::time(nullptr));
  if (!path) {
    notice_->Show(NoScreenshotNotice());
    return "no screenshot (" + path.Why() + ")";
  }
  // Elsewhere than in the pictures folder the notice says where.
  notice_->Show(ScreenshotNotice(named ? path->filename().string() : path->string()));
  return std::nullopt;
}

Phosphor WindowParts::NextPhosphor(Phosphor now) {
  const Phosphor next = kegel::NextPhosphor(now);
  notice_->Show(PhosphorNotice(next));
  return next;
}

}  // namespace kegel

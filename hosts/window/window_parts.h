#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hostkit/display/help_text.h"
#include "hosts/window/desktop/full_screen.h"
#include "hosts/window/desktop/main_window.h"
#include "hosts/window/desktop/title_notice.h"
#include "hosts/window/picture/presenter.h"
#include "hosts/window/picture/window_surface.h"
#include "hosts/window/window_options.h"
#include "os/result.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// What the program's window and a room's window both are: the window, the
// notices in its title, full screen, its surface and the presenter of its
// picture, the box over the picture (help, a failure), and what the window's
// own keys do alike in both.  On the window's thread only.
class WindowParts {
 public:
  enum class Box { kNone, kHelp, kFailure };

  // Opens the window as `options` say and shows it; SDL's video must have
  // started.
  Result<void> Open(const WindowOptions& options);

  SDL_Window* Window() const { return window_.get(); }
  TitleNotice& Notice() { return *notice_; }
  FullScreen& Full() { return *fullScreen_; }
  Presenter& Picture() { return *presenter_; }

  // Alt+Enter: full screen or a window.
  void ToggleFullScreen();
  // Ctrl+F1: the game's keys, the window's and `more` (a heading and its
  // keys, if any) over the picture until a key or click.
  void ShowHelp(std::string_view moreHeading = {}, std::span<const HelpLine> more = {});
  // A failure's sentence (UTF-8) over the picture, until a key.
  void ShowFailure(std::string_view sentence);
  Box Shown() const { return box_; }
  // A key pressed or a click at SDL's `timestamp` closes the help; true when
  // a box was there for it (a key before the box came was not).  The text
  // the key types goes with it.
  bool CloseBox(std::uint32_t timestamp);
  // Ctrl+F5: saves `frame` as a screenshot in `folder` and says where in the
  // title (the file's name alone when `named` says the folder is the one
  // the player knows); the sentence why not when it cannot.
  std::optional<std::string> SaveScreenshot(const VideoFrame& frame,
                                            const std::filesystem::path& folder, bool named);
  // F11: the phosphor after `now`, said in the title.
  Phosphor NextPhosphor(Phosphor now);

 private:
  void ShowBox(std::vector<std::string> lines, Box box);

  WindowPointer window_;
  std::optional<TitleNotice> notice_;
  std::unique_ptr<FullScreen> fullScreen_;
  std::unique_ptr<SdlWindowSurface> surface_;
  std::unique_ptr<Presenter> presenter_;
  Box box_ = Box::kNone;
  std::uint32_t boxShownAt_ = 0;  // SDL's ticks when the box came
};

}  // namespace kegel

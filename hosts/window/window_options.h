#pragma once

#include <filesystem>
#include <optional>

#include "hostkit/display/display_layout.h"
#include "hostkit/run/run_options.h"

namespace kegel {

// How the windowed program starts.  With a recorder or a replay the program
// runs on virtual time paced to real time.
struct WindowOptions : RunOptions {
  // Full screen unless the player chose the window (--windowed, or the
  // window as it was left last time).
  bool fullScreen = true;
  bool mute = false;
  int volume = 100;  // percent
  // Where the window was left last time, if that is known.
  std::optional<Rect> place;
  // The settings file that keeps the window's place and full-screen state,
  // and a phosphor chosen with F11, when the program ends; none: they are not
  // kept.
  std::optional<std::filesystem::path> settingsPath;
  // Where Ctrl+F5 saves screenshots; none: in the game directory.
  std::optional<std::filesystem::path> screenshotDirectory;
};

}  // namespace kegel

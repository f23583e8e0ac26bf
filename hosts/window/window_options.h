#pragma once

#include <filesystem>
#include <optional>

#include "hostkit/display/display_layout.h"
#include "hostkit/input/key_source.h"
#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// How the windowed program starts.
struct WindowOptions {
  // Full screen unless the player chose the window (--windowed, or the
  // window as it was left last time).
  bool fullScreen = true;
  Adapter adapter = Adapter::kVga;
  Phosphor phosphor = Phosphor::kGreen;
  bool mute = false;
  int volume = 100;  // percent
  // Each of these, when given, outlives the window: a player that answers key
  // waits of its own, where the keys are recorded, and a recording whose keys
  // are played back.  With a recorder or a replay the program runs on virtual
  // time paced to real time, starting at the time of day `clockSeconds`.
  KeySource* computer = nullptr;
  KeyRecorder* recorder = nullptr;
  ReplayFeed* replay = nullptr;
  double clockSeconds = 0;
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

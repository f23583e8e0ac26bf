#pragma once

#include <filesystem>
#include <optional>

#include "hostkit/display/display_layout.h"
#include "hostkit/input/key_source.h"
#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "pc/program.h"
#include "pc/screen/video_frame.h"

namespace kegel {

struct WindowOptions {
  bool fullScreen = false;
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
  // The settings file that keeps the window's place and full-screen state
  // when the program ends; none: they are not kept.
  std::optional<std::filesystem::path> settingsPath;
  // Where Ctrl+F5 saves screenshots; none: in the game directory.
  std::optional<std::filesystem::path> screenshotDirectory;
};

// Runs `program` in a window with real time and sound, from its start until
// it ends or the window is closed, and returns the exit status: the program's
// own, 0 when the window was closed, 2 when no window could be opened (said in
// one sentence on standard error).
int RunWindowed(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                Program program);

}  // namespace kegel

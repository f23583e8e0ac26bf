#pragma once

#include <filesystem>

#include "platform/key_source.h"
#include "platform/program.h"
#include "platform/recording.h"
#include "platform/replay_feed.h"
#include "platform/video_frame.h"

namespace kegel {

struct WindowOptions {
  bool windowed = false;  // a resizable window instead of full screen
  Adapter adapter = Adapter::kVga;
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
};

// Runs `program` in a window with real time and sound, from its start until
// it ends or the window is closed, and returns the exit status: the program's
// own, 0 when the window was closed, 2 when no window could be opened (said in
// one sentence on standard error).
int RunWindowed(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                Program program);

}  // namespace kegel

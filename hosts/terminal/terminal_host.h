#pragma once

#include <filesystem>

#include "hostkit/input/key_source.h"
#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "pc/program.h"
#include "pc/screen/video_frame.h"

namespace kegel {

struct TerminalOptions {
  Adapter adapter = Adapter::kVga;
  Phosphor phosphor = Phosphor::kGreen;
  bool mute = false;
  int volume = 100;  // percent
  // Each of these, when given, outlives the run: a player besides the people,
  // asked at the key waits; where the keys are recorded; a recording whose
  // keys are played back.  With a recorder or a replay the program runs on
  // virtual time paced to real time, as in the window, starting at the time
  // of day `clockSeconds`.
  KeySource* computer = nullptr;
  KeyRecorder* recorder = nullptr;
  ReplayFeed* replay = nullptr;
  double clockSeconds = 0;
  // Appended lines only: what the game asks and what happens, in sentences,
  // and the front end's own one-key questions; no screen is drawn.
  bool screenReader = false;
};

// Runs `program` in the terminal of standard input and output with real time
// and sound (through the sound device when there is one, silent otherwise),
// from its start until it ends or a signal ends it, and returns the exit
// status: the program's own, 0 after SIGINT, SIGTERM or SIGHUP, 2 when the
// terminal cannot be used (said in one sentence on standard error).
int RunTerminal(const TerminalOptions& options, const std::filesystem::path& gameDirectory,
                Program program);

}  // namespace kegel

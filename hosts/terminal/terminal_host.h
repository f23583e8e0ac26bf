#pragma once

#include <filesystem>

#include "hostkit/input/key_source.h"
#include "pc/program.h"
#include "pc/screen/video_frame.h"

namespace kegel {

struct TerminalOptions {
  Adapter adapter = Adapter::kVga;
  Phosphor phosphor = Phosphor::kGreen;
  bool mute = false;
  int volume = 100;  // percent
  // A player besides the people, asked at the key waits (it outlives the run).
  KeySource* computer = nullptr;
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

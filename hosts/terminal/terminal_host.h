#pragma once

#include <filesystem>

#include "hostkit/run/run_options.h"
#include "pc/program.h"

namespace kegel {

// How the terminal runs the program; with a recorder or a replay it runs on
// virtual time paced to real time, as in the window.
struct TerminalOptions : RunOptions {
  bool mute = false;
  int volume = 100;  // percent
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

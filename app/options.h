#pragma once

#include <optional>
#include <string>
#include <vector>

#include "computer/level.h"
#include "platform/result.h"
#include "platform/video_frame.h"

namespace kegel {

struct Options {
  bool headless = false;
  bool bare = false;
  bool windowed = false;
  bool mute = false;
  bool help = false;
  bool version = false;
  int volume = 100;
  Adapter adapter = Adapter::kVga;
  std::optional<double> clockSeconds;
  std::string wavPath;
  int computers = 0;                                // the last seats the computer plays
  std::vector<Level> computerLevels{Level::kGood};  // one for all, or one per computer seat
  std::string recordPath;
  std::string replayPath;
  // An option that shapes the game was given: --adapter or a --computer one.
  bool shapingGiven = false;
};

// Reads the command line; an error is one sentence for standard error.
Result<Options> ParseOptions(int argc, const char* const* argv);

// The usage text of --help.
std::string UsageText();

// The options a recording keeps, those that shape the game, as command-line
// words; and the options of a replay with the recording's words taken in.
std::vector<std::string> RecordedOptions(const Options& options);
Result<Options> WithRecordedOptions(const Options& options, const std::vector<std::string>& words);

}  // namespace kegel

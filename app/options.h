#pragma once

#include <optional>
#include <string>

#include "platform/result.h"
#include "platform/video_frame.h"

namespace kegel {

struct Options {
  bool headless = false;
  bool bare = false;
  bool help = false;
  bool version = false;
  // What the settings file may also say: unset when the command line leaves
  // it to the file (or to the default).
  std::optional<bool> fullScreen;
  std::optional<bool> mute;
  std::optional<int> volume;
  std::optional<Adapter> adapter;
  std::optional<Phosphor> phosphor;
  std::optional<double> clockSeconds;
  std::string wavPath;
};

// Reads the command line: long options as `--name VALUE` or `--name=VALUE`,
// and -h and -V.  An error is one sentence naming the option, for standard
// error.
Result<Options> ParseOptions(int argc, const char* const* argv);

// The usage text of --help.
std::string UsageText();

}  // namespace kegel

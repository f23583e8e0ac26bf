#pragma once

#include <optional>
#include <string>
#include <variant>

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
};

// Reads the command line; an error is one sentence for standard error.
std::variant<Options, std::string> ParseOptions(int argc, const char* const* argv);

// The usage text of --help.
std::string UsageText();

}  // namespace kegel

#include "app/options.h"

#include <cmath>
#include <string_view>

#include "platform/plain_number.h"

namespace kegel {

std::string UsageText() {
  return "usage: kegelrace [--windowed] [--adapter vga|hercules|cga] [--mute] [--volume 0-100]\n"
         "       kegelrace --headless [--bare] [--adapter vga|hercules|cga] [--clock SECONDS]\n"
         "                 [--wav FILE]\n"
         "       kegelrace --help | --version\n"
         "\n"
         "  --windowed   start in a resizable window instead of full screen (Alt+Enter toggles)\n"
         "  --adapter    the display adapter of the virtual PC (default vga); hercules and cga\n"
         "               have no 640 x 480 screen\n"
         "  --mute       no sound (the game keeps its pace)\n"
         "  --volume     sound volume in percent (default 100)\n"
         "  --headless   no window and no sound device: the program runs in virtual time,\n"
         "               driven by the control protocol on standard input (docs/control.md)\n"
         "  --bare       with --headless: only the virtual PC, for its service commands\n"
         "  --clock      with --headless: the time of day in seconds when virtual time is 0\n"
         "  --wav        with --headless: write the session's sound to FILE at its end\n";
}

std::variant<Options, std::string> ParseOptions(int argc, const char* const* argv) {
  Options options;
  bool headlessOnly = false;
  bool windowOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (option == "--headless") {
      options.headless = true;
    } else if (option == "--bare") {
      options.bare = headlessOnly = true;
    } else if (option == "--windowed") {
      options.windowed = windowOnly = true;
    } else if (option == "--mute") {
      options.mute = windowOnly = true;
    } else if (option == "--help") {
      options.help = true;
    } else if (option == "--version") {
      options.version = true;
    } else if (option == "--adapter") {
      const auto name = value();
      if (name == "vga") {
        options.adapter = Adapter::kVga;
      } else if (name == "hercules") {
        options.adapter = Adapter::kHercules;
      } else if (name == "cga") {
        options.adapter = Adapter::kCga;
      } else {
        return std::string("--adapter takes vga, hercules or cga");
      }
    } else if (option == "--volume") {
      const auto text = value();
      const auto volume = text ? ParsePlainNumber(*text) : std::nullopt;
      if (!volume || *volume < 0 || *volume > 100 || *volume != std::floor(*volume)) {
        return std::string("--volume takes a whole number from 0 to 100");
      }
      options.volume = static_cast<int>(*volume);
      windowOnly = true;
    } else if (option == "--clock") {
      const auto text = value();
      const auto seconds = text ? ParsePlainNumber(*text) : std::nullopt;
      if (!seconds || *seconds < 0 || *seconds >= 86400) {
        return std::string("--clock takes seconds since midnight (0 to 86399)");
      }
      options.clockSeconds = *seconds;
      headlessOnly = true;
    } else if (option == "--wav") {
      const auto path = value();
      if (!path || path->empty()) return std::string("--wav takes a file name");
      options.wavPath = std::string(*path);
      headlessOnly = true;
    } else {
      return "unknown option " + std::string(option);
    }
  }
  if (headlessOnly && !options.headless) {
    return std::string("--bare, --clock and --wav need --headless");
  }
  if (windowOnly && options.headless) {
    return std::string("--windowed, --mute and --volume are for the window, not --headless");
  }
  return options;
}

}  // namespace kegel

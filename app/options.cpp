#include "app/options.h"

#include <cmath>
#include <string_view>

#include "computer/level.h"
#include "platform/plain_number.h"

namespace kegel {
namespace {

constexpr const char* kAdapterNames[] = {"vga", "hercules", "cga"};

std::optional<std::vector<Level>> Levels(std::string_view text) {
  std::vector<Level> levels;
  for (;;) {
    const std::size_t comma = text.find(',');
    const auto level = LevelNamed(text.substr(0, comma));
    if (!level) return std::nullopt;
    levels.push_back(*level);
    if (comma == std::string_view::npos) return levels;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string UsageText() {
  return "usage: kegelrace [--windowed] [--adapter vga|hercules|cga] [--mute] [--volume 0-100]\n"
         "       kegelrace --headless [--bare] [--adapter vga|hercules|cga] [--clock SECONDS]\n"
         "                 [--wav FILE]\n"
         "       either of them also with [--computer N [--computer-level LEVEL[,LEVEL...]]]\n"
         "                 [--record FILE | --replay FILE]\n"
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
         "  --wav        with --headless: write the session's sound to FILE at its end\n"
         "  --computer   the last N seats (1-4) are played by the computer; the count of\n"
         "               players asked at the start includes them\n"
         "  --computer-level  easy (any allowed move) or good (default), or one per\n"
         "               computer seat in seat order, as in good,easy\n"
         "  --record     write every key of the game with its time to FILE as it goes\n"
         "  --replay     play the game recorded in FILE again, with the options it was\n"
         "               recorded with; in the window a key hands the game to the players\n";
}

Result<Options> ParseOptions(int argc, const char* const* argv) {
  Options options;
  bool headlessOnly = false;
  bool windowOnly = false;
  bool levelsGiven = false;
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
        return Error{"--adapter takes vga, hercules or cga"};
      }
      options.shapingGiven = true;
    } else if (option == "--computer") {
      const auto text = value();
      const auto count = text ? ParsePlainNumber(*text) : std::nullopt;
      if (!count || *count < 1 || *count > 4 || *count != std::floor(*count)) {
        return Error{"--computer takes a number of seats from 1 to 4"};
      }
      options.computers = static_cast<int>(*count);
      options.shapingGiven = true;
    } else if (option == "--computer-level") {
      const auto text = value();
      const auto levels = text ? Levels(*text) : std::nullopt;
      if (!levels) return Error{"--computer-level takes easy or good, or a comma list of them"};
      options.computerLevels = *levels;
      levelsGiven = options.shapingGiven = true;
    } else if (option == "--record" || option == "--replay") {
      const auto path = value();
      if (!path || path->empty()) return Error{std::string(option) + " takes a file name"};
      (option == "--record" ? options.recordPath : options.replayPath) = std::string(*path);
    } else if (option == "--volume") {
      const auto text = value();
      const auto volume = text ? ParsePlainNumber(*text) : std::nullopt;
      if (!volume || *volume < 0 || *volume > 100 || *volume != std::floor(*volume)) {
        return Error{"--volume takes a whole number from 0 to 100"};
      }
      options.volume = static_cast<int>(*volume);
      windowOnly = true;
    } else if (option == "--clock") {
      const auto text = value();
      const auto seconds = text ? ParsePlainNumber(*text) : std::nullopt;
      if (!seconds || *seconds < 0 || *seconds >= 86400) {
        return Error{"--clock takes seconds since midnight (0 to 86399)"};
      }
      options.clockSeconds = *seconds;
      headlessOnly = true;
    } else if (option == "--wav") {
      const auto path = value();
      if (!path || path->empty()) return Error{"--wav takes a file name"};
      options.wavPath = std::string(*path);
      headlessOnly = true;
    } else {
      return Error{"unknown option " + std::string(option)};
    }
  }
  if (headlessOnly && !options.headless) {
    return Error{"--bare, --clock and --wav need --headless"};
  }
  if (windowOnly && options.headless) {
    return Error{"--windowed, --mute and --volume are for the window, not --headless"};
  }
  if (levelsGiven && options.computers == 0) return Error{"--computer-level needs --computer"};
  if (options.computerLevels.size() != 1 &&
      options.computerLevels.size() != static_cast<std::size_t>(options.computers)) {
    return Error{"--computer-level takes one level, or one for each computer seat"};
  }
  if (options.bare &&
      (options.computers > 0 || !options.recordPath.empty() || !options.replayPath.empty())) {
    return Error{"--bare runs no program to play, record or replay"};
  }
  if (!options.recordPath.empty() && !options.replayPath.empty()) {
    return Error{"--record and --replay do not go together"};
  }
  if (!options.replayPath.empty() && (options.shapingGiven || options.clockSeconds)) {
    return Error{"--replay takes --adapter, --clock and the --computer options from the recording"};
  }
  return options;
}

std::vector<std::string> RecordedOptions(const Options& options) {
  std::vector<std::string> words = {"--adapter", kAdapterNames[static_cast<int>(options.adapter)]};
  if (options.computers > 0) {
    words.insert(words.end(), {"--computer", std::to_string(options.computers)});
    std::string levels;
    for (Level level : options.computerLevels) {
      levels += (levels.empty() ? "" : ",") + std::string(LevelName(level));
    }
    words.insert(words.end(), {"--computer-level", levels});
  }
  return words;
}

Result<Options> WithRecordedOptions(const Options& options, const std::vector<std::string>& words) {
  std::vector<const char*> argv = {"kegelrace"};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (i % 2 == 0 && word != "--adapter" && word != "--computer" && word != "--computer-level") {
      return Error{word + " is not an option a recording keeps"};
    }
    argv.push_back(word.c_str());
  }
  const auto recorded = ParseOptions(static_cast<int>(argv.size()), argv.data());
  if (!recorded) return recorded;
  Options merged = options;
  merged.adapter = recorded->adapter;
  merged.computers = recorded->computers;
  merged.computerLevels = recorded->computerLevels;
  return merged;
}

}  // namespace kegel

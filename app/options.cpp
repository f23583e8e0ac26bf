#include "app/options.h"

#include <cmath>
#include <string_view>

#include "platform/display_names.h"
#include "platform/plain_number.h"

namespace kegel {
namespace {

// Which host an option is for.
enum class Scope { kBoth, kWindow, kHeadless };

// An option's effect on the options; an error sentence when its value is
// wrong.
using Apply = std::optional<std::string> (*)(Options&, std::string_view value);

struct OptionSpec {
  std::string_view name;
  char letter;  // its one-letter form, or 0
  bool takesValue;
  Scope scope;
  Apply apply;
};

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

constexpr OptionSpec kOptions[] = {
    {"help", 'h', false, Scope::kBoth,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.help = true;
       return std::nullopt;
     }},
    {"version", 'V', false, Scope::kBoth,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.version = true;
       return std::nullopt;
     }},
    {"headless", 0, false, Scope::kBoth,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.headless = true;
       return std::nullopt;
     }},
    {"fullscreen", 0, false, Scope::kWindow,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.fullScreen = true;
       return std::nullopt;
     }},
    {"windowed", 0, false, Scope::kWindow,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.fullScreen = false;
       return std::nullopt;
     }},
    {"mute", 0, false, Scope::kWindow,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.mute = true;
       return std::nullopt;
     }},
    {"volume", 0, true, Scope::kWindow,
     [](Options& o, std::string_view text) -> std::optional<std::string> {
       const auto volume = ParsePlainNumber(text);
       if (!volume || *volume < 0 || *volume > 100 || *volume != std::floor(*volume)) {
         return "--volume takes a whole number from 0 to 100, not " + Quoted(text);
       }
       o.volume = static_cast<int>(*volume);
       return std::nullopt;
     }},
    {"adapter", 0, true, Scope::kBoth,
     [](Options& o, std::string_view name) -> std::optional<std::string> {
       o.adapter = AdapterNamed(name);
       if (!o.adapter) return "--adapter takes vga, hercules or cga, not " + Quoted(name);
       return std::nullopt;
     }},
    {"phosphor", 0, true, Scope::kBoth,
     [](Options& o, std::string_view name) -> std::optional<std::string> {
       o.phosphor = PhosphorNamed(name);
       if (!o.phosphor) {
         return "--phosphor takes white, paperwhite, green or amber, not " + Quoted(name);
       }
       return std::nullopt;
     }},
    {"bare", 0, false, Scope::kHeadless,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.bare = true;
       return std::nullopt;
     }},
    {"clock", 0, true, Scope::kHeadless,
     [](Options& o, std::string_view text) -> std::optional<std::string> {
       const auto seconds = ParsePlainNumber(text);
       if (!seconds || *seconds < 0 || *seconds >= 86400) {
         return "--clock takes seconds since midnight (0 to 86399), not " + Quoted(text);
       }
       o.clockSeconds = *seconds;
       return std::nullopt;
     }},
    {"wav", 0, true, Scope::kHeadless,
     [](Options& o, std::string_view path) -> std::optional<std::string> {
       if (path.empty()) return std::string("--wav takes a file name");
       o.wavPath = std::string(path);
       return std::nullopt;
     }},
};

const OptionSpec* Find(std::string_view word) {
  for (const OptionSpec& spec : kOptions) {
    if (word.size() == 2 && word[0] == '-' && spec.letter != 0 && word[1] == spec.letter) {
      return &spec;
    }
    if (word.size() > 2 && word.substr(0, 2) == "--" && word.substr(2) == spec.name) return &spec;
  }
  return nullptr;
}

}  // namespace

std::string UsageText() {
  return "usage: kegelrace [--fullscreen | --windowed] [--adapter vga|hercules|cga]\n"
         "                 [--phosphor white|paperwhite|green|amber] [--mute] [--volume 0-100]\n"
         "       kegelrace --headless [--bare] [--adapter vga|hercules|cga] [--phosphor COLOUR]\n"
         "                 [--clock SECONDS] [--wav FILE]\n"
         "       kegelrace -h | --help | -V | --version\n"
         "\n"
         "Options take their value as --volume 50 or --volume=50.\n"
         "\n"
         "  --fullscreen  start full screen (Alt+Enter switches)\n"
         "  --windowed    start in a window (the default)\n"
         "  --adapter     the computer's display adapter:\n"
         "                  vga       a colour screen, the game as it is meant (default)\n"
         "                  hercules  a monochrome screen: the opening in two colours, the\n"
         "                            game in shades of one phosphor colour\n"
         "                  cga       its graphics are too small for the opening, so the\n"
         "                            game ends there with its failure\n"
         "  --phosphor    the colour of the monochrome screen (default green)\n"
         "  --mute        no sound (the game keeps its pace)\n"
         "  --volume      sound volume in percent (default 100)\n"
         "  --headless    no window and no sound device: the program runs in virtual time,\n"
         "                driven by the control protocol on standard input (docs/control.md)\n"
         "  --bare        with --headless: only the virtual PC, for its service commands\n"
         "  --clock       with --headless: the time of day in seconds when virtual time is 0\n"
         "  --wav         with --headless: write the session's sound to FILE at its end\n"
         "\n"
         "Keys of the window (the game never sees them):\n"
         "  Alt+Enter       full screen or window\n"
         "  Ctrl+F5         save a screenshot (in the pictures folder, under kegelrace)\n"
         "  Ctrl+F8         sound off and on\n"
         "  Ctrl+F9, Ctrl+Q quit at once\n"
         "  F11             next phosphor colour (hercules only)\n"
         "\n"
         "Settings: $XDG_CONFIG_HOME/kegelrace/kegelrace.conf (else ~/.config/...), lines\n"
         "of key = value: adapter, phosphor, volume, mute, and the window's place and size\n"
         "that the game keeps there itself.  The command line wins over the file.\n";
}

Result<Options> ParseOptions(int argc, const char* const* argv) {
  Options options;
  std::string_view windowOnly;
  std::string_view headlessOnly;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const std::size_t equals = word.substr(0, 2) == "--" ? word.find('=') : std::string_view::npos;
    const std::string_view name = word.substr(0, equals);
    const OptionSpec* spec = Find(name);
    if (spec == nullptr) return Error{"unknown option " + Quoted(name)};
    std::string_view value;
    if (equals != std::string_view::npos) {
      if (!spec->takesValue) return Error{std::string(name) + " takes no value"};
      value = word.substr(equals + 1);
    } else if (spec->takesValue) {
      if (i + 1 >= argc) return Error{std::string(name) + " needs a value"};
      value = argv[++i];
    }
    if (auto error = spec->apply(options, value)) return Error{*error};
    if (spec->scope == Scope::kWindow && windowOnly.empty()) windowOnly = name;
    if (spec->scope == Scope::kHeadless && headlessOnly.empty()) headlessOnly = name;
  }
  if (!headlessOnly.empty() && !options.headless) {
    return Error{std::string(headlessOnly) + " is for --headless only"};
  }
  if (!windowOnly.empty() && options.headless) {
    return Error{std::string(windowOnly) + " is for the window, not for --headless"};
  }
  return options;
}

}  // namespace kegel

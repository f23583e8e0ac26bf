/*
 * Turns the command line into an Options value through one constant table of options. ParseOptions
 * looks each word up with Find, hands its value to the entry's Apply function and notes the first
 * option seen for each host. When the words have run out it checks those notes and then Conflict,
 * so the order in which options are given does not affect whether they fit together.
 * RecordedOptions writes the options that shape a game back as words, and WithRecordedOptions
 * sends such words through ParseOptions again, so a recording is held to the same value checks as
 * a command line.
 */
#include "app/options.h"

#include <cmath>
#include <string_view>

#include "computer/level.h"
#include "hostkit/display/display_names.h"
#include "hostkit/input/plain_number.h"
#include "hostkit/room/room_address.h"
#include "os/printable.h"

namespace kegel {
namespace {

// Which host an option is for: kWindow's are for the window, and those of
// them that are about sound for the terminal too; kScreen's for the window
// only; kServer's for the game server.
enum class Scope { kBoth, kWindow, kScreen, kHeadless, kTerminal, kServer };

// An option's effect on the options; an error sentence when its value is
// wrong.
using Apply = std::optional<std::string> (*)(Options&, std::string_view value);

// One row of the table that drives the parser. The apply function checks and stores the value,
// while scope is judged later by ParseOptions, once it is known which host was chosen.
struct OptionSpec {
  // Written without the leading dashes, which Find strips from the word before it compares.
  std::string_view name;
  char letter;  // its one-letter form, or 0
  // Decides whether ParseOptions consumes the following word. When false, apply gets an empty
  // value and a word with '=' in it is refused, even with nothing after the sign.
  bool takesValue;
  Scope scope;
  Apply apply;
};

// The text comes raw from the user, so it passes through Printable before it goes into an error
// sentence.
std::string Quoted(std::string_view text) {
  return "'" + Printable(text) + "'";
}

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. A new option needs a row here and its own lines in UsageText, which is not built from
// this table. An option given twice is applied twice: for most the later value replaces the
// earlier one, while --set collects them.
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
    {"terminal", 0, false, Scope::kBoth,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.terminal = true;
       return std::nullopt;
     }},
    {"screen-reader", 0, false, Scope::kTerminal,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.screenReader = true;
       return std::nullopt;
     }},
    {"fullscreen", 0, false, Scope::kScreen,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.fullScreen = true;
       return std::nullopt;
     }},
    {"windowed", 0, false, Scope::kScreen,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       // False is not the same as unset here: it overrules the settings file, where an empty
       // optional would leave the choice to it. With both --fullscreen and --windowed the later
       // one wins.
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
       // The range is tested before the cast below, since converting a double that does not fit an
       // int is undefined. The comparison with floor refuses fractions: 50 passes, 50.5 does not.
       if (!volume || *volume < 0 || *volume > 100 || *volume != std::floor(*volume)) {
         return "--volume takes a whole number from 0 to 100, not " + Quoted(text);
       }
       o.volume = static_cast<int>(*volume);
       return std::nullopt;
     }},
    {"adapter", 0, true, Scope::kBoth,
     [](Options& o, std::string_view name) -> std::optional<std::string> {
       // A name that is not known leaves the optional empty, which is what the next line tests.
       // The emptied field does no harm, because ParseOptions drops the whole Options on an error.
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
       // The upper bound is exclusive because a day has 86400 seconds, numbered from 0. There is
       // no test for a whole number, so a fraction of a second is kept.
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
    {"computer", 0, true, Scope::kBoth,
     [](Options& o, std::string_view text) -> std::optional<std::string> {
       const auto count = ParsePlainNumber(text);
       // Zero is refused because Options uses 0 computers to mean that the option was not given.
       if (!count || *count < 1 || *count > 4 || *count != std::floor(*count)) {
         return "--computer takes a number of seats from 1 to 4, not " + Quoted(text);
       }
       o.computers = static_cast<int>(*count);
       return std::nullopt;
     }},
    {"computer-level", 0, true, Scope::kBoth,
     [](Options& o, std::string_view text) -> std::optional<std::string> {
       const auto levels = LevelsNamed(text);
       if (!levels) {
         return "--computer-level takes easy or good, or a comma list of them, not " + Quoted(text);
       }
       o.computerLevels = *levels;
       // The level list starts out holding one default level, so its content cannot show whether
       // the user named any. Conflict needs this flag to tell the two cases apart.
       o.computerLevelsGiven = true;
       return std::nullopt;
     }},
    {"record", 0, true, Scope::kBoth,
     [](Options& o, std::string_view path) -> std::optional<std::string> {
       // An empty path means elsewhere that nothing is to be recorded. Without this test
       // "--record=" would be accepted and then silently record nothing.
       if (path.empty()) return std::string("--record takes a file name");
       o.recordPath = std::string(path);
       return std::nullopt;
     }},
    {"replay", 0, true, Scope::kBoth,
     [](Options& o, std::string_view path) -> std::optional<std::string> {
       if (path.empty()) return std::string("--replay takes a file name");
       o.replayPath = std::string(path);
       return std::nullopt;
     }},
    {"join", 0, true, Scope::kBoth,
     [](Options& o, std::string_view url) -> std::optional<std::string> {
       auto address = ParseRoomAddress(url);
       if (!address) return "--join: " + address.Why();
       o.join = std::move(*address);
       return std::nullopt;
     }},
    {"serve", 0, false, Scope::kServer,
     [](Options& o, std::string_view) -> std::optional<std::string> {
       o.serve = true;
       return std::nullopt;
     }},
    {"listen", 0, true, Scope::kServer,
     [](Options& o, std::string_view text) -> std::optional<std::string> {
       // The last colon is the one that divides, so an address with colons of its own works:
       // "[::1]:8080" splits into "[::1]" and "8080".
       const std::size_t colon = text.rfind(':');
       const auto port = colon == std::string_view::npos ? std::nullopt
                                                         : ParsePlainNumber(text.substr(colon + 1));
       // Serve splits the same text at its last colon again and converts the port with std::stoi
       // and a cast to unsigned short, without checks of its own, so it relies on this test. A
       // colon in first place would mean an empty address. Port 0 is allowed; by the usual socket
       // convention the system then picks a free one.
       if (colon == 0 || !port || *port < 0 || *port > 65535 || *port != std::floor(*port)) {
         return "--listen takes ADDRESS:PORT, as 127.0.0.1:8080, not " + Quoted(text);
       }
       o.listen = std::string(text);
       return std::nullopt;
     }},
    {"rooms", 0, true, Scope::kServer,
     [](Options& o, std::string_view path) -> std::optional<std::string> {
       if (path.empty()) return std::string("--rooms takes a folder");
       o.roomsPath = std::string(path);
       return std::nullopt;
     }},
    {"store", 0, true, Scope::kServer,
     [](Options& o, std::string_view url) -> std::optional<std::string> {
       // Just the scheme is checked here. Host, port and database are left to ParseRedisAddress,
       // which Serve calls before it connects.
       if (!url.starts_with("redis://")) {
         return "--store takes redis://HOST:PORT[/DB], not " + Quoted(url);
       }
       o.storeUrl = std::string(url);
       return std::nullopt;
     }},
    {"page", 0, true, Scope::kServer,
     [](Options& o, std::string_view path) -> std::optional<std::string> {
       if (path.empty()) return std::string("--page takes a folder");
       o.pagePath = std::string(path);
       return std::nullopt;
     }},
    {"set", 0, true, Scope::kServer,
     [](Options& o, std::string_view assignment) -> std::optional<std::string> {
       // Kept as given, in order, and not examined here: Serve applies the assignments one after
       // another and refuses to start at the first that fails.
       o.serverSettings.emplace_back(assignment);
       return std::nullopt;
     }},
};

// What the options given together do not allow; nothing when they fit.
std::optional<std::string> Conflict(const Options& options) {
  // Comes before the count check below, so that a level list without any computer seat is answered
  // with the option that is missing.
  if (options.computerLevelsGiven && options.computers == 0) {
    return "--computer-level needs --computer";
  }
  // A single level stands for every seat, and it is also the default, so it fits any count
  // including 0. Otherwise the counts must match: "good,easy" fits --computer 2, but with
  // --computer 3 it is refused.
  if (options.computerLevels.size() != 1 &&
      options.computerLevels.size() != static_cast<std::size_t>(options.computers)) {
    return "--computer-level takes one level, or one for each computer seat";
  }
  if (options.serve && (options.headless || options.terminal || options.computers > 0 ||
                        !options.recordPath.empty() || !options.replayPath.empty())) {
    return "--serve runs rooms of its own: no --headless, --terminal, --computer, --record or "
           "--replay";
  }
  // --terminal is missing from this list on purpose of the code below main's join branch: a room
  // can be joined from the window or the terminal.
  if (options.join && (options.headless || options.serve || options.computers > 0 ||
                       !options.recordPath.empty() || !options.replayPath.empty())) {
    return "--join plays in a room of the server: no --headless, --serve, --computer, --record "
           "or --replay";
  }
  if (options.bare &&
      (options.computers > 0 || !options.recordPath.empty() || !options.replayPath.empty())) {
    return "--bare runs no program to play, record or replay";
  }
  if (options.terminal && options.headless) return "--terminal and --headless do not go together";
  if (!options.recordPath.empty() && !options.replayPath.empty()) {
    return "--record and --replay do not go together";
  }
  // These values are replaced by the recording's, so giving them too would have no effect.
  // --phosphor is not listed because recordings do not keep it; a replay may be shown in another
  // colour.
  if (!options.replayPath.empty() && (options.adapter || options.computers > 0 ||
                                      options.computerLevelsGiven || options.clockSeconds)) {
    return "--replay takes --adapter, --clock and the --computer options from the recording";
  }
  return std::nullopt;
}

// Expects the word without any "=value" part and returns a pointer into the constant table, or
// null when nothing matches. Names must match in full, with no abbreviations. A bare "--" is too
// short for the long form and matches no letter, so it counts as unknown, and joined letters such
// as "-hV" do too.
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

// One hand-written text, so the defaults and value ranges it states have to be kept in step with
// Options and the checks in the table.
std::string UsageText() {
  return "usage: kegelrace [--fullscreen | --windowed] [--adapter vga|hercules|cga]\n"
         "                 [--phosphor white|paperwhite|green|amber] [--mute] [--volume 0-100]\n"
         "       kegelrace --terminal [--screen-reader] [--adapter vga|hercules|cga]\n"
         "                 [--phosphor COLOUR] [--mute] [--volume 0-100]\n"
         "       kegelrace --headless [--bare] [--adapter vga|hercules|cga] [--phosphor COLOUR]\n"
         "                 [--clock SECONDS] [--wav FILE]\n"
         "       any of them also with [--computer N [--computer-level LEVEL[,LEVEL...]]]\n"
         "                 [--record FILE | --replay FILE]\n"
         "       kegelrace [--terminal [--screen-reader]] --join URL\n"
         "       kegelrace --serve [--listen ADDRESS:PORT] [--rooms FOLDER] [--page FOLDER]\n"
         "                 [--store redis://HOST:PORT[/DB]] [--set NAME=VALUE]...\n"
         "       kegelrace -h | --help | -V | --version\n"
         "\n"
         "Options take their value as --volume 50 or --volume=50.\n"
         "\n"
         "  --fullscreen  start full screen (the default, unless the window was left as a\n"
         "                window last time; Alt+Enter switches)\n"
         "  --windowed    start in a window\n"
         "  --adapter     the computer's display adapter:\n"
         "                  vga       a colour screen, the game as it is meant (default)\n"
         "                  hercules  a monochrome screen: the opening in two colours, the\n"
         "                            game in shades of one phosphor colour\n"
         "                  cga       its graphics are too small for the opening, so the\n"
         "                            game ends there with its failure\n"
         "  --phosphor    the colour of the monochrome screen (default green)\n"
         "  --mute        no sound (the game keeps its pace)\n"
         "  --volume      sound volume in percent (default 100)\n"
         "  --terminal    play in the terminal (also over SSH) instead of a window\n"
         "  --screen-reader  with --terminal: only appended lines that say what the game asks\n"
         "                and what happens, for a screen reader or a braille display; F1\n"
         "                to F5 ask where your pawns are, where all pawns are, the last\n"
         "                throw, which keys the game takes, and the last line again\n"
         "  --headless    no window and no sound device: the program runs in virtual time,\n"
         "                driven by the control protocol on standard input (docs/control.md)\n"
         "  --bare        with --headless: only the virtual PC, for its service commands\n"
         "  --clock       with --headless: the time of day in seconds when virtual time is 0\n"
         "  --wav         with --headless: write the session's sound to FILE at its end\n"
         "  --computer    the last N seats (1-4) are played by the computer; the count of\n"
         "                players asked at the start includes them\n"
         "  --computer-level  easy (any allowed move) or good (the default), or one per\n"
         "                computer seat in seat order, as in good,easy\n"
         "  --record      write every key of the game with its time to FILE as it goes\n"
         "  --replay      play the game recorded in FILE again, with the options it was\n"
         "                recorded with; in the window a key hands the game to the players\n"
         "  --join        take a seat in a room of the game server, in the window or with\n"
         "                --terminal in the terminal: URL is the room's address\n"
         "                (http://HOST:PORT/?room=CODE, &watch=1 to watch) or its short\n"
         "                code's (http://HOST:PORT/?join=CODE); at the game's end N asks\n"
         "                for a new game with the same people, Esc leaves\n"
         "  --serve       the game server: rooms for players at their own screens, in the\n"
         "                browser (docs/server.md)\n"
         "  --listen      with --serve: where it listens (default 127.0.0.1:8080)\n"
         "  --rooms       with --serve: where the rooms are kept (default\n"
         "                $XDG_STATE_HOME/kegelrace/rooms, else ~/.local/state/...)\n"
         "  --store       with --serve: keep the rooms in Redis, shared by several\n"
         "                servers, each playing the rooms it holds a lease on\n"
         "  --page        with --serve: the folder of the page's files (default: the one\n"
         "                installed with the program, else scripts/web.sh's build-web/)\n"
         "  --set         with --serve: a limit or time, as hold=120 (docs/server.md)\n"
         "\n"
         "Keys of the window (the game never sees them):\n"
         "  Alt+Enter       full screen or window\n"
         "  Ctrl+F5         save a screenshot (in the pictures folder, under kegelrace)\n"
         "  Ctrl+F8         sound off and on\n"
         "  Ctrl+F9, Ctrl+Q quit at once\n"
         "  F11             next phosphor colour (hercules only)\n"
         "\n"
         "Keys of the window and the terminal in a room (--join):\n"
         "  Alt+1 to Alt+4  before the game begins, who answers the table's questions\n"
         "                  gives that free seat to the computer (the left Alt)\n"
         "\n"
         "Settings: $XDG_CONFIG_HOME/kegelrace/kegelrace.conf (else ~/.config/...), lines\n"
         "of key = value: adapter, phosphor, volume, mute, and the window's place and size\n"
         "that the game keeps there itself.  The command line wins over the file.\n";
}

// Stops at the first wrong word, and help and version get no special treatment: "--help
// --nonsense" is an error and shows no usage text.
Result<Options> ParseOptions(int argc, const char* const* argv) {
  Options options;
  // Each of these holds the first option given of its kind, with its dashes, for use in an error
  // sentence; empty means none was given. They are views into argv, which outlives the call.
  std::string_view windowOnly;
  std::string_view screenOnly;
  std::string_view headlessOnly;
  std::string_view serverOnly;
  std::string_view terminalOnly;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Only long options are split, and at the first '=', so "--set=hold=120" gives the name
    // "--set" and the value "hold=120". Without '=' the position is npos and the name below is the
    // whole word.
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
      // The next word is taken whatever it looks like, so in "--volume --mute" the value is
      // "--mute", which the volume check then refuses. Advancing i keeps the loop from reading it
      // as an option.
      value = argv[++i];
    }
    if (auto error = spec->apply(options, value)) return Error{*error};
    // A kScreen option is noted twice, here and below. This note makes --headless and --serve
    // refuse it along with the sound options; screenOnly makes --terminal refuse it while --mute
    // and --volume stay allowed there.
    if ((spec->scope == Scope::kWindow || spec->scope == Scope::kScreen) && windowOnly.empty()) {
      windowOnly = name;
    }
    if (spec->scope == Scope::kScreen && screenOnly.empty()) screenOnly = name;
    if (spec->scope == Scope::kHeadless && headlessOnly.empty()) headlessOnly = name;
    if (spec->scope == Scope::kServer && spec->name != "serve" && serverOnly.empty()) {
      serverOnly = name;
    }
    if (spec->scope == Scope::kTerminal && terminalOnly.empty()) terminalOnly = name;
  }
  if (!serverOnly.empty() && !options.serve) {
    return Error{std::string(serverOnly) + " is for --serve only"};
  }
  if (options.serve && !windowOnly.empty()) {
    return Error{std::string(windowOnly) + " is for the window, not for --serve"};
  }
  if (!terminalOnly.empty() && !options.terminal) {
    return Error{std::string(terminalOnly) + " is for --terminal only"};
  }
  if (!screenOnly.empty() && options.terminal) {
    return Error{std::string(screenOnly) + " is for the window, not for --terminal"};
  }
  if (!headlessOnly.empty() && !options.headless) {
    return Error{std::string(headlessOnly) + " is for --headless only"};
  }
  if (!windowOnly.empty() && options.headless) {
    return Error{std::string(windowOnly) + " is for the window, not for --headless"};
  }
  if (auto conflict = Conflict(options)) return Error{*conflict};
  return options;
}

// The adapter is passed in because the one in options may be unset while the run got its own from
// the settings file. The result is strictly option, value, option, value, the form
// WithRecordedOptions counts on. Two seats on a VGA give --adapter vga --computer 2
// --computer-level good,easy.
std::vector<std::string> RecordedOptions(const Options& options, Adapter adapter) {
  std::vector<std::string> words = {"--adapter", std::string(NameOf(adapter))};
  // Without computer seats the level must be left out too, or Conflict would refuse the words when
  // they are read back. With seats it is written even if it is the default.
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
  // ParseOptions starts at index 1, so the first entry just fills the place of the program's name.
  std::vector<const char*> argv = {"kegelrace"};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Even positions hold options and odd ones their values. Each of the three allowed options
    // takes a value, so ParseOptions pairs the words the same way, and a recording cannot slip in
    // an option such as --wav. An option at the end without its value is caught by ParseOptions.
    if (i % 2 == 0 && word != "--adapter" && word != "--computer" && word != "--computer-level") {
      return Error{Printable(word) + " is not an option a recording keeps"};
    }
    // The pointers refer to the strings in words, which stay unchanged until parsing is over.
    argv.push_back(word.c_str());
  }
  // Only the recording's words are parsed, not the merged options: those have a replay path as
  // well as an adapter or computer seats, a combination that Conflict refuses.
  const auto recorded = ParseOptions(static_cast<int>(argv.size()), argv.data());
  if (!recorded) return recorded;
  Options merged = options;
  // Words that name no adapter mean VGA, not whatever the settings file says, so the replay does
  // not depend on the user's settings. Everything not assigned here, such as the phosphor and the
  // replay path, stays as the command line gave it; main takes the clock from the recording
  // itself.
  merged.adapter = recorded->adapter.value_or(Adapter::kVga);
  merged.computers = recorded->computers;
  merged.computerLevels = recorded->computerLevels;
  return merged;
}

}  // namespace kegel

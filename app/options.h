#pragma once

#include <optional>
#include <string>
#include <vector>

#include "computer/level.h"
#include "hostkit/room/room_address.h"
#include "os/result.h"
#include "pc/screen/video_frame.h"

namespace kegel {

struct Options {
  bool headless = false;
  bool terminal = false;
  bool screenReader = false;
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
  int computers = 0;                                // the last seats the computer plays
  std::vector<Level> computerLevels{Level::kGood};  // one for all, or one per computer seat
  bool computerLevelsGiven = false;
  std::string recordPath;
  std::string replayPath;
  // The game server (--serve) and where it listens, keeps its rooms and finds
  // the page's files; its settings as NAME=VALUE words.
  bool serve = false;
  std::string listen = "127.0.0.1:8080";
  std::string roomsPath;
  std::string storeUrl;  // empty: the rooms folder alone keeps the rooms
  std::string pagePath;
  std::vector<std::string> serverSettings;
  // A room of a game server to take a seat in (--join), in the window or the
  // terminal.
  std::optional<RoomAddress> join;
};

// Reads the command line: long options as `--name VALUE` or `--name=VALUE`,
// and -h and -V.  An error is one sentence naming the option, for standard
// error.
Result<Options> ParseOptions(int argc, const char* const* argv);

// The usage text of --help.
std::string UsageText();

// The options a recording keeps, those that shape the game, as command-line
// words, with the adapter the game runs on; and the options of a replay with
// the recording's words taken in.
std::vector<std::string> RecordedOptions(const Options& options, Adapter adapter);
Result<Options> WithRecordedOptions(const Options& options, const std::vector<std::string>& words);

}  // namespace kegel

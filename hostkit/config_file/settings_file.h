#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/result.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// The player's settings as the settings file keeps them; every one may be
// missing.
struct Settings {
  std::optional<Adapter> adapter;
  std::optional<Phosphor> phosphor;
  std::optional<int> volume;  // percent
  std::optional<bool> mute;
  // The window as it was left: its place and size while it is a window, and
  // whether it was full screen.
  std::optional<bool> fullScreen;
  std::optional<int> windowX;
  std::optional<int> windowY;
  std::optional<int> windowWidth;
  std::optional<int> windowHeight;

  bool operator==(const Settings&) const = default;
};

// The settings read from a settings file, and a warning sentence for each
// line left out (or for the file).
struct SettingsRead {
  Settings settings;
  std::vector<std::string> warnings;
  // The file itself could not be read: it is not rewritten either.
  bool leaveAlone = false;
};

// Reads the lines of a settings file: `key = value`, blank lines, and
// comments from a `#` on.  A line that is not understood (an unknown key, a
// bad value, no `=`) is left out with one warning sentence.
SettingsRead ParseSettings(std::string_view text);

// The keys the window keeps of `settings` (its place, full screen, and a
// phosphor chosen in it) as (key, value) pairs, for SaveSettings.
std::vector<std::pair<std::string, std::string>> WindowEntries(const Settings& settings);

// `text` with each of `entries` set: a line that sets the key gets the new
// value (and keeps its comment and its line end), a key not yet there is added
// at the end, with the line end of the file's first line; every other line,
// comments included, stays as it was.
std::string WithEntries(std::string_view text,
                        const std::vector<std::pair<std::string, std::string>>& entries);

// $XDG_CONFIG_HOME/kegelrace/kegelrace.conf, else ~/.config/kegelrace/...;
// nothing when neither variable gives an absolute directory.
std::optional<std::filesystem::path> SettingsPath();

// The settings in the file at `path`: none when it does not exist; a file
// that cannot be read (one that is not a regular file, or larger than 64 KiB)
// gives one warning and no settings, and `leaveAlone`: such a file is not
// rewritten either.
SettingsRead LoadSettings(const std::filesystem::path& path);

// Sets `entries` in the file at `path`, keeping its other lines; the directory
// is made if needed and the file replaced at once by a complete new one (a
// temporary file renamed over it, beside the file a symbolic link leads to,
// so the link stays).  A file there that cannot be read is left as it is.
Result<void> SaveSettings(const std::filesystem::path& path,
                          const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace kegel

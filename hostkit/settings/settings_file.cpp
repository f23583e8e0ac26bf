/*
 * Reads `key = value` text into a Settings, and rewrites such a file so that only the given
 * entries change. LoadSettings reads the file and passes its text to ParseSettings, which warns
 * about a bad line and goes on. SaveSettings reads the old text, has WithEntries replace or append
 * lines, and swaps the result in through a temporary file.
 */
#include "hostkit/settings/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "hostkit/display/display_names.h"
#include "os/regular_file.h"
#include "os/temporary_file.h"

namespace kegel {
namespace {

// The '\r' lets a file with CRLF line ends parse like one with LF.
constexpr std::string_view kBlanks = " \t\r";

// A settings file holds a few lines; anything larger is not one.
constexpr std::size_t kMostBytes = 64 * 1024;

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  // All-blank text ends here, which keeps npos out of the arithmetic below. For " a b " the first
  // is 1 and the last 3, so 3 characters remain.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<int> WholeNumber(std::string_view text, int least, int most) {
  int value = 0;
  // from_chars skips no blanks and takes no '+', and `end` shows whether anything was left over:
  // "+5", "5x" and a number too large for an int all give nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

std::optional<bool> YesOrNo(std::string_view text) {
  // Only these exact lower-case words match; "Yes" ends up as a bad value.
  for (std::string_view yes : {"yes", "true", "on", "1"}) {
    if (text == yes) return true;
  }
  for (std::string_view no : {"no", "false", "off", "0"}) {
    if (text == no) return false;
  }
  return std::nullopt;
}

// Window places may be off the left or top of the first screen; sizes are
// those of some screen.
constexpr int kFarthest = 1 << 16;

// Sets the field for `key` from `value`; false when the value is bad, nothing
// when the key is unknown.
std::optional<bool> Apply(Settings& settings, std::string_view key, std::string_view value) {
  // A bad value leaves the field as it was, so an earlier good line for the same key survives a
  // later bad one.
  auto set = [](auto& field, auto parsed) {
    if (parsed) field = *parsed;
    return parsed.has_value();
  };
  if (key == "adapter") return set(settings.adapter, AdapterNamed(value));
  if (key == "phosphor") return set(settings.phosphor, PhosphorNamed(value));
  if (key == "volume") return set(settings.volume, WholeNumber(value, 0, 100));
  if (key == "mute") return set(settings.mute, YesOrNo(value));
  if (key == "fullscreen") return set(settings.fullScreen, YesOrNo(value));
  if (key == "window-x") return set(settings.windowX, WholeNumber(value, -kFarthest, kFarthest));
  if (key == "window-y") return set(settings.windowY, WholeNumber(value, -kFarthest, kFarthest));
  if (key == "window-width") return set(settings.windowWidth, WholeNumber(value, 1, kFarthest));
  if (key == "window-height") return set(settings.windowHeight, WholeNumber(value, 1, kFarthest));
  return std::nullopt;
}

// The key a line sets, if it is a `key = value` line.
std::optional<std::string_view> KeyOf(std::string_view line) {
  // The comment is cut off first, so a commented-out `#mute = yes` has no key and WithEntries
  // copies it unchanged.
  line = Trim(line.substr(0, line.find('#')));
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(0, equals));
}

std::string Sentence(int lineNumber, const std::string& what) {
  return "line " + std::to_string(lineNumber) + ": " + what + ", ignored";
}

std::optional<std::filesystem::path> AbsoluteDirectory(const char* variable) {
  const char* value = std::getenv(variable);
  // An empty or relative value counts as unset.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

mode_t CurrentUmask() {
  // Reading the mask means setting it; it is set back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

Settings ParseSettings(std::string_view text, std::vector<std::string>& warnings) {
  Settings settings;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack its '\n'; npos + 1 would wrap to 0 and read the same text forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank lines are skipped, so warnings give the line's true place in the file.
    ++lineNumber;
    // A '#' starts a comment even after a value: `volume = 50 # low` leaves `volume = 50`. Without
    // one, find gives npos and the whole line stays.
    const std::string_view content = Trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      warnings.push_back(
          Sentence(lineNumber, "no 'key = value' in '" + std::string(content) + "'"));
      continue;
    }
    // The first '=' divides the line; later ones belong to the value.
    const std::string_view key = Trim(content.substr(0, equals));
    const std::string_view value = Trim(content.substr(equals + 1));
    const auto applied = Apply(settings, key, value);
    if (!applied) {
      warnings.push_back(Sentence(lineNumber, "unknown key '" + std::string(key) + "'"));
    } else if (!*applied) {
      warnings.push_back(
          Sentence(lineNumber, "bad value '" + std::string(value) + "' for " + std::string(key)));
    }
  }
  return settings;
}

// Only fields that are set give an entry, so the line of an unset one stays as it is in the file.
// Adapter, volume and mute are not among the entries, and saving these does not touch their lines.
std::vector<std::pair<std::string, std::string>> WindowEntries(const Settings& settings) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (settings.fullScreen) entries.emplace_back("fullscreen", *settings.fullScreen ? "yes" : "no");
  auto number = [&](const char* key, const std::optional<int>& value) {
    if (value) entries.emplace_back(key, std::to_string(*value));
  };
  number("window-x", settings.windowX);
  number("window-y", settings.windowY);
  number("window-width", settings.windowWidth);
  number("window-height", settings.windowHeight);
  if (settings.phosphor) entries.emplace_back("phosphor", std::string(NameOf(*settings.phosphor)));
  return entries;
}

// Replaces the line of each entry's key where it stands and appends the entries whose key was not
// found. With the entry volume 30, the lines `volume = 50 # low`, `mute = no`, `volume = 70`
// become `volume = 30`, `mute = no`; the comment on the replaced line goes with it.
std::string WithEntries(std::string_view text,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<bool> written(entries.size(), false);
  std::string result;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const auto key = KeyOf(line);
    bool replaced = false;
    for (std::size_t i = 0; key && i < entries.size(); ++i) {
      if (*key != entries[i].first) continue;
      // A key set twice keeps only its first line, which holds the new value.
      if (!written[i]) result += entries[i].first + " = " + entries[i].second + "\n";
      // Marked for a dropped repeat too, or the old line would be copied below.
      written[i] = replaced = true;
    }
    // A last line without '\n' gains one here, so an appended entry starts on its own line.
    if (!replaced) result += std::string(line) + "\n";
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!written[i]) result += entries[i].first + " = " + entries[i].second + "\n";
  }
  return result;
}

std::optional<std::filesystem::path> SettingsPath() {
  auto directory = AbsoluteDirectory("XDG_CONFIG_HOME");
  if (!directory) {
    const auto home = AbsoluteDirectory("HOME");
    if (!home) return std::nullopt;
    directory = *home / ".config";
  }
  return *directory / "kegelrace" / "kegelrace.conf";
}

Settings LoadSettings(const std::filesystem::path& path, std::vector<std::string>& warnings) {
  std::error_code error;
  // A missing file gives the default settings without a warning. The error code keeps exists from
  // throwing, and a check that fails counts as missing.
  if (!std::filesystem::exists(path, error)) return {};
  auto file = RegularFile::Open(path);
  if (!file) {
    warnings.push_back("cannot be read, ignored");
    return {};
  }
  const auto text = file->ReadAll(kMostBytes);
  if (!text) {
    warnings.push_back(text.Why() + ", ignored");
    return {};
  }
  return ParseSettings(*text, warnings);
}

Result<void> SaveSettings(const std::filesystem::path& path,
                          const std::vector<std::pair<std::string, std::string>>& entries) {
  auto cannot = [&](const std::string& why) {
    return Error{"cannot write " + path.string() + ": " + why};
  };
  // The other lines are kept, so a file that cannot be read is not replaced.
  std::string old;
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    auto read = ReadSmallFile(path, kMostBytes);
    if (!read) return cannot(read.Why());
    old = std::move(*read);
  }
  const std::string text = WithEntries(old, entries);
  // An unchanged file is not written again. With no file and no entries both texts are empty, and
  // none is created.
  if (text == old) return {};
  std::error_code made;
  // The error in `made` is not looked at: without the directory, creating the temporary file fails
  // and reports it.
  std::filesystem::create_directories(path.parent_path(), made);
  TemporaryFile temporary(path.parent_path(), path.filename().string());
  if (!temporary.Created()) return cannot(std::strerror(errno));
  // The new file gets the old one's permissions, or those of a new file.
  struct stat oldStatus {};
  // The mask 07777 drops the file type from st_mode. With no old file, a umask of 022 gives 0666 &
  // ~022 = 0644.
  const mode_t mode =
      ::stat(path.c_str(), &oldStatus) == 0 ? oldStatus.st_mode & 07777 : 0666 & ~CurrentUmask();
  // The mode is set before the text is written and the file swapped in, so the settings never
  // stand at `path` with other permissions.
  if (::fchmod(temporary.Descriptor(), mode) != 0 || !temporary.Write(text) ||
      !temporary.Replace(path)) {
    return cannot(std::strerror(errno));
  }
  return {};
}

}  // namespace kegel

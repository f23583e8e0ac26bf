/*
 * Turns `key = value` text into optional settings and puts chosen entries back into that text
 * without disturbing its other lines. Reading and rewriting split a line alike: cut at the first
 * `#`, split at the first `=`, trim. So a key that the reader accepts is also the key that the
 * rewriter replaces. Loading goes from file to text to settings. Saving reads the file afresh and
 * merges the entries into it, so settings that are not among the entries stay as the file has
 * them.
 */
#include "hostkit/config_file/settings_file.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "hostkit/display/display_names.h"
#include "os/printable.h"
#include "os/regular_file.h"
#include "os/temporary_file.h"

namespace kegel {
namespace {

// The carriage return counts as a blank, so the lines of a CR LF file parse like those of an LF
// file.
constexpr std::string_view kBlanks = " \t\r";

// A settings file holds a few lines; anything larger is not one.
constexpr std::size_t kMostBytes = 64 * 1024;

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The whole text must be the number: "80%" stops at the percent sign and is refused, as are "+5",
// an empty text and a number too large for an int. Both bounds are allowed.
std::optional<int> WholeNumber(std::string_view text, int least, int most) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

std::optional<bool> YesOrNo(std::string_view text) {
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
  // A bad value leaves the field alone, so an earlier good line for the same key still counts. A
  // later good one overwrites it.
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
  // The comment goes first, so a line like "# mute = yes" has no key and is never replaced.
  line = Trim(line.substr(0, line.find('#')));
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(0, equals));
}

// A line's comment with the blanks before it, as it stands: "  # the warm one".
std::string_view CommentOf(std::string_view line) {
  const std::size_t hash = line.find('#');
  if (hash == std::string_view::npos) return {};
  const std::size_t lastBefore = line.substr(0, hash).find_last_not_of(kBlanks);
  return line.substr(lastBefore == std::string_view::npos ? 0 : lastBefore + 1);
}

std::string Sentence(int lineNumber, const std::string& what) {
  return "line " + std::to_string(lineNumber) + ": " + what + ", ignored";
}

// An unset, empty or relative value gives nothing; for an empty one the first character is the
// terminator, not a slash.
std::optional<std::filesystem::path> AbsoluteDirectory(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

SettingsRead ParseSettings(std::string_view text) {
  SettingsRead read;
  Settings& settings = read.settings;
  std::vector<std::string>& warnings = read.warnings;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank and comment lines are counted too, so the number in a warning is the line's place in
    // the file.
    ++lineNumber;
    const std::string_view content = Trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    // Only the first `=` splits: "mute = a=b" has the value "a=b", which is then reported as bad.
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      warnings.push_back(Sentence(lineNumber, "no 'key = value' in '" + Printable(content) + "'"));
      continue;
    }
    const std::string_view key = Trim(content.substr(0, equals));
    const std::string_view value = Trim(content.substr(equals + 1));
    const auto applied = Apply(settings, key, value);
    if (!applied) {
      warnings.push_back(Sentence(lineNumber, "unknown key '" + Printable(key) + "'"));
    } else if (!*applied) {
      // The key can be quoted as it is, because Apply answers false only for a key it knows; an
      // unknown key may hold any bytes and goes through Printable.
      warnings.push_back(
          Sentence(lineNumber, "bad value '" + Printable(value) + "' for " + std::string(key)));
    }
  }
  return read;
}

// A field that is not set gives no entry, so the file's own line for it survives the rewriting.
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

std::string WithEntries(std::string_view text,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
  // New lines end as the file's first line does, so a file kept with CR LF
  // stays so.
  const std::size_t firstEnd = text.find('\n');
  // For "volume = 5\r\n" the line feed is at 11 and the carriage return at 10, so new lines end in
  // CR LF. The test for a position above 0 guards a file that starts with an empty line.
  const std::string_view newline =
      firstEnd != std::string_view::npos && firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n"
                                                                                       : "\n";
  std::vector<bool> written(entries.size(), false);
  std::string result;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const auto key = KeyOf(line);
    bool replaced = false;
    for (std::size_t i = 0; key && i < entries.size(); ++i) {
      if (*key != entries[i].first) continue;
      // A key set twice keeps only its first line, which holds the new value
      // and the line's own comment and line end.
      if (!written[i]) {
        // The carriage return is taken off before CommentOf sees the line; otherwise it would be
        // copied with the comment and then added a second time.
        const bool crlf = line.ends_with('\r');
        if (crlf) line.remove_suffix(1);
        result += entries[i].first + " = " + entries[i].second + std::string(CommentOf(line)) +
                  (crlf ? "\r\n" : "\n");
      }
      // Marked for repeated lines as well, which drops them: ParseSettings lets the last line win,
      // so an old one left below would undo the new value.
      written[i] = replaced = true;
    }
    // The line still holds its carriage return, if any. A last line without a line end gains one
    // here, so entries appended below start on a line of their own.
    if (!replaced) result += std::string(line) + "\n";
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!written[i]) result += entries[i].first + " = " + entries[i].second + std::string(newline);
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

// A missing file gives default settings and no warning. One that is there but cannot be read
// within the size limit gives defaults, a single warning and a true last member.
SettingsRead LoadSettings(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return {};
  auto refuse = [](const std::string& warning) {
    return SettingsRead{{}, {warning + ", ignored"}, true};
  };
  auto file = RegularFile::Open(path);
  if (!file) return refuse("cannot be read");
  const auto text = file->ReadAll(kMostBytes);
  if (!text) return refuse(text.Why());
  return ParseSettings(*text);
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
  // With nothing to change, no directory or file is touched; saving no entries to a missing file
  // does not create it.
  if (text == old) return {};
  // A file that is a symbolic link (into a folder of dotfiles) keeps its
  // link: the file it leads to is replaced.
  const auto target = LinkTarget(path);
  if (!target) return cannot(std::strerror(ELOOP));
  std::error_code made;
  std::filesystem::create_directories(target->parent_path(), made);
  TemporaryFile temporary(target->parent_path(), target->filename().string());
  // Each step runs only if the one before succeeded, so `saved` keeps the first failure, and the
  // target is replaced only after the whole text is written.
  auto saved = temporary.Created();
  if (saved) saved = temporary.TakeModeOf(*target);
  if (saved) saved = temporary.Write(text);
  if (saved) saved = temporary.Replace(*target);
  if (!saved) return cannot(saved.Why());
  return {};
}

}  // namespace kegel

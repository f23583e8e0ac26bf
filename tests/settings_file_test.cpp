/*
 * Checks how settings text is parsed, rewritten, saved and found on disk. The parsing tests work
 * on strings alone, while the file tests build real files, links and pipes in a temporary
 * directory, call LoadSettings or SaveSettings there, and look at the result with Contents or
 * stat. A load answers in three parts: the settings, the warnings, and a flag that the file is to
 * be left alone. A save merges key and value pairs, such as those from WindowEntries, into the
 * text already there. The last test changes the environment of the whole process and has to put it
 * back.
 */
#include "hostkit/config_file/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "os/temporary_file.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

// Reads in binary, so a comparison sees each \r and a missing last \n. A file that cannot be
// opened gives an empty string, which then fails against the expected text.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(SettingsFile, ReadsKeysValuesAndComments) {
  // The three names bind by position, so they must follow the order of the result's members. The
  // text mixes the forms a line may take: spaces before the key, none around the equals sign, a
  // comment after the value, an empty line, a \r\n end and a last line with no end.
  const auto [settings, warnings, leaveAlone] = ParseSettings(
      "# my settings\n"
      "adapter = hercules\n"
      "  phosphor=amber   # the warm one\n"
      "\n"
      "volume = 40\r\n"
      "mute = yes\n"
      "fullscreen = off\n"
      "window-x = -20\nwindow-y = 30\nwindow-width = 800\nwindow-height = 600");
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(settings.adapter, Adapter::kHercules);
  EXPECT_EQ(settings.phosphor, Phosphor::kAmber);
  EXPECT_EQ(settings.volume, 40);
  EXPECT_EQ(settings.mute, true);
  EXPECT_EQ(settings.fullScreen, false);
  EXPECT_EQ(settings.windowX, -20);
  EXPECT_EQ(settings.windowY, 30);
  EXPECT_EQ(settings.windowWidth, 800);
  EXPECT_EQ(settings.windowHeight, 600);
}

TEST(SettingsFile, EachLineNotUnderstoodGivesOneWarningAndTheRestCounts) {
  const auto [settings, warnings, leaveAlone] = ParseSettings(
      "colour = red\n"
      "volume = 400\n"
      "adapter = vga\n"
      "just words\n"
      "mute = perhaps\n"
      "window-width = 0\n"
      "\x01\xff\xfe = \x80\n");
  const std::vector<std::string> expected = {
      "line 1: unknown key 'colour', ignored",
      "line 2: bad value '400' for volume, ignored",
      "line 4: no 'key = value' in 'just words', ignored",
      "line 5: bad value 'perhaps' for mute, ignored",
      "line 6: bad value '0' for window-width, ignored",
      "line 7: unknown key '\\x01\\xff\\xfe', ignored",
  };
  EXPECT_EQ(warnings, expected);
  EXPECT_EQ(settings.adapter, Adapter::kVga);
  // A refused value leaves its field unset; 400 is not cut down to some highest volume.
  EXPECT_FALSE(settings.volume);
  EXPECT_FALSE(settings.mute);
}

TEST(SettingsFile, AWarningQuotesNoControlCharacterAndNoLongWord) {
  // The first value is an escape sequence that a terminal would carry out if the warning were
  // printed raw.
  const std::vector<std::string> warnings =
      ParseSettings("adapter = \x1b]0;owned\x07\nvolume = " + std::string(60000, '9') + "\n" +
                    std::string(50000, 'k') + "\n")
          .warnings;
  // Each control character is spelled out as \x and two digits. A long word is cut to 40
  // characters and gets three dots, so 60000 nines become 40 nines and the dots.
  const std::vector<std::string> expected = {
      "line 1: bad value '\\x1b]0;owned\\x07' for adapter, ignored",
      "line 2: bad value '" + std::string(40, '9') + "...' for volume, ignored",
      "line 3: no 'key = value' in '" + std::string(40, 'k') + "...', ignored",
  };
  EXPECT_EQ(warnings, expected);
}

TEST(SettingsFile, SavingTheWindowKeepsTheOtherLinesAndComments) {
  const auto directory = testing::MakeTemporaryDirectory();
  const auto path = directory / "kegelrace" / "kegelrace.conf";
  Settings window;
  window.fullScreen = true;
  window.windowX = 10;
  window.windowY = 20;
  window.windowWidth = 1024;
  window.windowHeight = 768;
  // A first save makes the directory and the file.
  {
    const auto saved = SaveSettings(path, WindowEntries(window));
    ASSERT_TRUE(saved) << saved.Why();
  }
  EXPECT_EQ(Contents(path),
            "fullscreen = yes\nwindow-x = 10\nwindow-y = 20\nwindow-width = 1024\n"
            "window-height = 768\n");
  {
    // The block closes the stream, which puts the text on disk before the save reads it.
    // Fullscreen stands there twice to show what a save does with a repeated key.
    std::ofstream file(path);
    file << "# chosen by hand\nphosphor = amber\nwindow-x = 5 # old\nfullscreen = no\n"
            "fullscreen = yes\n";
  }
  ::chmod(path.c_str(), 0640);
  window.windowX = 11;
  {
    const auto saved = SaveSettings(path, WindowEntries(window));
    ASSERT_TRUE(saved) << saved.Why();
  }
  // The window-x line changes in place and keeps its comment, the two fullscreen lines become one,
  // and the keys the file lacked follow at the end in the order of the entries.
  EXPECT_EQ(Contents(path),
            "# chosen by hand\nphosphor = amber\nwindow-x = 11 # old\nfullscreen = yes\n"
            "window-y = 20\nwindow-width = 1024\nwindow-height = 768\n");
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask drops the file type bits. A new file would commonly get 0644, so 0640 shows that the
  // save kept the mode of the old one.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  // Nothing but the file is left in its directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                          std::filesystem::directory_iterator()),
            1);
  const SettingsRead read = LoadSettings(path);
  EXPECT_EQ(read.settings.phosphor, Phosphor::kAmber);
  EXPECT_TRUE(read.warnings.empty());
  std::filesystem::remove_all(directory);
}

TEST(SettingsFile, ARewriteKeepsTheCommentsOfWindowLinesAndTheFilesLineEnds) {
  const std::vector<std::pair<std::string, std::string>> entries = {{"window-x", "11"},
                                                                    {"window-y", "-4"}};
  // A rewritten line takes the form "key = value", but what follows the value stays as it was: "
  // window-x=5#mine" loses its indent, gains spaces around the equals sign and keeps "#mine" close
  // to the 11.
  struct Case {
    std::string text;
    std::string rewritten;
  } cases[] = {
      {"window-x = 5  # where I like it\n", "window-x = 11  # where I like it\nwindow-y = -4\n"},
      {"  window-x=5#mine\n", "window-x = 11#mine\nwindow-y = -4\n"},
      {"# mine\r\nwindow-x = 5 # left\r\nmute = yes\r\n",
       "# mine\r\nwindow-x = 11 # left\r\nmute = yes\r\nwindow-y = -4\r\n"},
      // A last line without its line end gets one.
      {"mute = yes\r\nwindow-y = 3", "mute = yes\r\nwindow-y = -4\nwindow-x = 11\r\n"},
      {"", "window-x = 11\nwindow-y = -4\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithEntries(c.text, entries), c.rewritten) << c.text;
}

TEST(SettingsFile, AFileThatIsALinkKeepsItsLinkAndAStaleRewriteIsRemoved) {
  const auto directory = testing::MakeTemporaryDirectory();
  const auto config = directory / "config" / "kegelrace";
  const auto dotfiles = directory / "dotfiles";
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(dotfiles);
  const auto path = config / "kegelrace.conf";
  const auto target = dotfiles / "kegelrace.conf";
  std::ofstream(target) << "phosphor = amber\n";
  ::chmod(target.c_str(), 0600);
  // A relative link is resolved from the directory that holds it: two steps up from
  // config/kegelrace is the temporary directory. A save that resolved it from the working
  // directory would miss the target.
  std::filesystem::create_symlink("../../dotfiles/kegelrace.conf", path);
  // What killed rewrites left, beside the link and beside its file, and what
  // only looks like it.
  for (const auto& stale :
       {config / ".kegelrace.conf.AbC123", dotfiles / ".kegelrace.conf.x1y2z3"}) {
    std::ofstream(stale) << "half";
  }
  // A leftover is known by a leading dot, the file's name, another dot and six characters. This
  // name has eight at its end and the next lacks the leading dot, so both must stay.
  std::ofstream(dotfiles / ".kegelrace.conf.toolong7") << "mine";
  std::ofstream(dotfiles / "kegelrace.conf.AbC123") << "mine";
  // Given just the link's path, this has to clean the link's directory and that of the file it
  // points to.
  RemoveStaleTemporaryFilesOf(path);
  auto names = [](const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      found.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(names(config), std::vector<std::string>{"kegelrace.conf"});
  EXPECT_EQ(names(dotfiles), (std::vector<std::string>{".kegelrace.conf.toolong7", "kegelrace.conf",
                                                       "kegelrace.conf.AbC123"}));

  const auto saved = SaveSettings(path, {{"fullscreen", "yes"}});
  ASSERT_TRUE(saved) << saved.Why();
  // Had the save put a new file in the link's place, this would fail and the target would still
  // hold its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(Contents(target), "phosphor = amber\nfullscreen = yes\n");
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(names(config), std::vector<std::string>{"kegelrace.conf"});
  EXPECT_EQ(names(dotfiles).size(), 3u);
  std::filesystem::remove_all(directory);
}

TEST(SettingsFile, AMissingFileIsNoSettingsAndAnUnreadableOneAWarning) {
  const auto directory = testing::MakeTemporaryDirectory();
  const SettingsRead none = LoadSettings(directory / "absent.conf");
  EXPECT_FALSE(none.settings.adapter);
  EXPECT_TRUE(none.warnings.empty());
  // A directory where the file should be.
  std::filesystem::create_directory(directory / "kegelrace.conf");
  // Something that exists but cannot be read is reported, unlike the absent file above, which is
  // the normal case of a user without settings.
  EXPECT_EQ(LoadSettings(directory / "kegelrace.conf").warnings,
            std::vector<std::string>{"cannot be read, ignored"});
  const auto saved = SaveSettings(directory / "kegelrace.conf", {{"fullscreen", "no"}});
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.Why().find("cannot write"), std::string::npos) << saved.Why();
  std::filesystem::remove_all(directory);
}

TEST(SettingsFile, APipeADeviceOrAHugeFileGivesOneWarningAndIsLeftAsItIs) {
  // A named pipe would hold the window's start until something writes to it,
  // a device never ends, and a huge file would be read whole: each gives one
  // warning and no settings, and the window's save leaves it alone.
  const auto directory = testing::MakeTemporaryDirectory();
  const auto path = directory / "kegelrace.conf";
  // The text opens with a valid setting, so a load that used just the first part of the file would
  // show up as an adapter. The padding to 65537 bytes, one over the limit, continues the comment.
  std::string huge = "adapter = hercules\n# ";
  huge.resize(64 * 1024 + 1, '#');
  struct Case {
    const char* what;
    // Returns void because ASSERT_EQ, used in the first case, can stand only in a function without
    // a result.
    std::function<void()> make;
    const char* warning;
  };
  const Case cases[] = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
       "cannot be read, ignored"},
      {"link to a device", [&] { std::filesystem::create_symlink("/dev/zero", path); },
       "cannot be read, ignored"},
      {"a file over 64 KiB", [&] { std::ofstream(path, std::ios::binary) << huge; },
       "larger than 65536 bytes, ignored"},
  };
  for (const Case& c : cases) {
    // Clears what the case before made; for a link this removes the link and not the device. In
    // the first round there is nothing to remove, which is no error.
    std::filesystem::remove(path);
    c.make();
    const SettingsRead read = LoadSettings(path);
    EXPECT_EQ(read.settings, Settings{}) << c.what;
    EXPECT_EQ(read.warnings, std::vector<std::string>{c.warning}) << c.what;
    EXPECT_TRUE(read.leaveAlone) << c.what;
    struct stat before {};
    // lstat looks at the link itself, where stat would follow it to the device.
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    const auto saved = SaveSettings(path, {{"fullscreen", "no"}});
    EXPECT_FALSE(saved) << c.what;
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    // The same inode means the save did not put another file in its place, and the same size below
    // that it added nothing.
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    EXPECT_EQ(after.st_size, before.st_size) << c.what;
  }
  std::filesystem::remove_all(directory);
}

TEST(SettingsFile, ThePathFollowsTheConfigurationDirectory) {
  struct Case {
    const char* configHome;
    const char* home;
    std::optional<std::filesystem::path> path;
  };
  const Case cases[] = {
      {"/cfg", "/home/p", "/cfg/kegelrace/kegelrace.conf"},
      {nullptr, "/home/p", "/home/p/.config/kegelrace/kegelrace.conf"},
      // A relative directory is not one.
      {"cfg", "/home/p", "/home/p/.config/kegelrace/kegelrace.conf"},
      {nullptr, nullptr, std::nullopt},
  };
  // Copied into strings, since setenv and unsetenv may invalidate what getenv returned.
  const std::string savedConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  const std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  for (const Case& c : cases) {
    c.configHome ? setenv("XDG_CONFIG_HOME", c.configHome, 1) : unsetenv("XDG_CONFIG_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    // EXPECT and not ASSERT, so that a failed case still reaches the lines that restore the
    // environment.
    EXPECT_EQ(SettingsPath(), c.path) << (c.configHome ? c.configHome : "(unset)");
  }
  savedConfig.empty() ? unsetenv("XDG_CONFIG_HOME")
                      : setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  savedHome.empty() ? unsetenv("HOME") : setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace kegel

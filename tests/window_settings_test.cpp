/*
 * Checks how the options a window starts with are put together, and that the help text agrees with
 * them. Settings text goes through ParseSettings, and its result goes with an Options value into
 * WindowOptionsFrom, whose answer is compared field by field. An Options with nothing set stands
 * for an empty command line, and an empty Settings for having no file.
 */
#include "app/window_settings.h"

#include <gtest/gtest.h>

namespace kegel {
namespace {

TEST(WindowSettings, TheCommandLineWinsOverTheFileAndTheFileOverTheDefaults) {
  Options none;
  Options given;
  // Each value differs from the file's below, so a field taken from the wrong source fails. The
  // adapter and mute equal the defaults, which shows that a default given outright still overrules
  // the file.
  given.fullScreen = false;
  given.adapter = Adapter::kVga;
  given.phosphor = Phosphor::kWhite;
  given.mute = false;
  given.volume = 80;
  const SettingsRead read = ParseSettings(
      "fullscreen = yes\nadapter = hercules\nphosphor = amber\nmute = yes\nvolume = 30\n"
      "window-x = 10\nwindow-y = 20\nwindow-width = 800\nwindow-height = 600\n");
  ASSERT_TRUE(read.warnings.empty());
  const Settings& file = read.settings;

  // The game runs full screen unless the player chose the window.
  const WindowOptions defaults = WindowOptionsFrom(none, {});
  EXPECT_TRUE(defaults.fullScreen);
  EXPECT_EQ(defaults.adapter, Adapter::kVga);
  EXPECT_EQ(defaults.phosphor, Phosphor::kGreen);
  EXPECT_FALSE(defaults.mute);
  EXPECT_EQ(defaults.volume, 100);
  EXPECT_FALSE(defaults.place);

  const WindowOptions fromFile = WindowOptionsFrom(none, file);
  EXPECT_TRUE(fromFile.fullScreen);
  EXPECT_EQ(fromFile.adapter, Adapter::kHercules);
  EXPECT_EQ(fromFile.phosphor, Phosphor::kAmber);
  EXPECT_TRUE(fromFile.mute);
  EXPECT_EQ(fromFile.volume, 30);
  EXPECT_EQ(fromFile.place, (Rect{10, 20, 800, 600}));

  // The file above says yes, which is also the default; only a "no" proves that the file is heard.
  const Settings windowed = ParseSettings("fullscreen = no\n").settings;
  EXPECT_FALSE(WindowOptionsFrom(none, windowed).fullScreen);

  // "No" on the command line outweighs "yes" in the file.
  const WindowOptions overruled = WindowOptionsFrom(given, file);
  EXPECT_FALSE(overruled.fullScreen);
  EXPECT_EQ(overruled.adapter, Adapter::kVga);
  EXPECT_EQ(overruled.phosphor, Phosphor::kWhite);
  EXPECT_FALSE(overruled.mute);
  EXPECT_EQ(overruled.volume, 80);
  // The given options set no place, so the file's remains: the sources are merged field by field.
  EXPECT_EQ(overruled.place, (Rect{10, 20, 800, 600}));

  // Half a place is none.
  const Settings half = ParseSettings("window-x = 10\nwindow-width = 800\n").settings;
  EXPECT_FALSE(WindowOptionsFrom(none, half).place);
}

// --help names as the default the way the window starts with no option and
// no settings file.
TEST(WindowSettings, TheHelpNamesTheDefaultTheWindowStartsWith) {
  const std::string usage = UsageText();
  // The line break and the trailing space match the option's own entry, not a mention inside a
  // sentence.
  const std::size_t fullScreen = usage.find("\n  --fullscreen ");
  const std::size_t windowed = usage.find("\n  --windowed ");
  const std::size_t next = usage.find("\n  --", windowed + 1);
  ASSERT_NE(fullScreen, std::string::npos);
  ASSERT_NE(windowed, std::string::npos);
  const bool first = fullScreen < windowed;
  const std::string fullScreenText =
      usage.substr(fullScreen, (first ? windowed : next) - fullScreen);
  const std::string windowedText = usage.substr(windowed, (first ? next : fullScreen) - windowed);
  const bool startsFullScreen = WindowOptionsFrom(Options{}, {}).fullScreen;
  // Comparing both ways means that naming both options as the default, or neither, fails too.
  EXPECT_EQ(fullScreenText.find("the default") != std::string::npos, startsFullScreen)
      << fullScreenText;
  EXPECT_EQ(windowedText.find("the default") != std::string::npos, !startsFullScreen)
      << windowedText;
}

}  // namespace
}  // namespace kegel

/*
 * Checks where screenshots are kept, how large they are and what is said when one can't be saved.
 * The folder test points the environment at a temporary home through ScopedVariable and swaps one
 * settings file for several kinds of file. The saving test writes a real picture and reads its
 * size back, then tries folders that can't be made. Both work in temporary folders which they
 * remove at the end.
 */
#include "hosts/window/picture/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "hostkit/image/png_writer.h"
#include "pc/screen/video.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for as long as it lives, then puts back what
// was there.
class ScopedVariable {
 public:
  // The old value is copied before the change, since setenv and unsetenv may invalidate what
  // getenv returned. A null value removes the variable, which is not the same as setting it empty.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // Puts the old value back, or removes the variable if there was none. Several of these in one
  // scope are undone in reverse order, so nested changes to one name unwind correctly.
  ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  // A copy would restore the variable a second time, at the end of its own life.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ScreenshotFolder, UserDirsNamesThePicturesFolderOnlyAsASmallRegularFile) {
  // The file is read at every start of the window: a pipe there must not hold
  // the start, nor a device or a huge file fill the memory.
  const fs::path home = testing::MakeTemporaryDirectory();
  const fs::path file = home / ".config" / "user-dirs.dirs";
  fs::create_directories(file.parent_path());
  // Both variables are cleared so that values from the tester's own session can't decide the
  // result, and only HOME leads to the file.
  const ScopedVariable pictures("XDG_PICTURES_DIR", nullptr);
  const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
  const ScopedVariable homeVariable("HOME", home.c_str());
  const std::string line = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  std::string huge = line;
  // One byte over 64 KiB, 65537 in all. It begins with the same valid line as the usual file, so
  // nothing but its size can make it refused.
  huge.resize(64 * 1024 + 1, '#');
  auto write = [&](const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
  struct Case {
    const char* what;
    std::function<void()> make;
    std::optional<fs::path> folder;
  };
  const Case cases[] = {
      {"the usual file", [&] { write("# written by xdg-user-dirs-update\n" + line); },
       home / "Bilder"},
      {"a file over 64 KiB", [&] { write(huge); }, std::nullopt},
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, std::nullopt},
      {"link to a device", [&] { fs::create_symlink("/dev/zero", file); }, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each case needs the name free, as mkfifo and create_symlink fail on an existing one.
    // Removing a link removes the link itself and leaves the device alone. In the first round
    // there is nothing to remove, which is no error.
    fs::remove(file);
    c.make();
    EXPECT_EQ(PicturesDirectory(), c.folder) << c.what;
  }
  fs::remove_all(home);
}

TEST(Screenshot, IsThePictureAt43AndAFolderThatCannotBeMadeSaysWhy) {
  const fs::path scratch = testing::MakeTemporaryDirectory();
  VideoFrame frame;
  Video(Adapter::kVga).Snapshot(frame);
  // Neither of the two folders exists yet, so this also shows that missing parents are created.
  const auto saved = SaveScreenshot(frame, scratch / "pictures" / "kegelrace", 0);
  ASSERT_TRUE(saved) << saved.Why();
  const auto shot = ReadPng(*saved);
  ASSERT_TRUE(shot) << shot.Why();
  EXPECT_EQ(shot->width, 960);
  EXPECT_EQ(shot->height, 720);

  fs::create_symlink(scratch / "gone", scratch / "dangling");
  std::ofstream(scratch / "file") << "not a folder";
  fs::create_directory(scratch / "locked");
  // Reading and entering are allowed but not writing, so making a folder inside fails with a
  // permission error.
  fs::permissions(scratch / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    fs::path folder;
    std::string says;
  };
  const Case cases[] = {
      {scratch / "dangling" / "kegelrace", (scratch / "dangling").string() + " is a link to " +
                                               (scratch / "gone").string() +
                                               ", which does not exist"},
      {scratch / "file" / "kegelrace", "Not a directory"},
      {scratch / "locked" / "kegelrace", geteuid() == 0 ? "" : "Permission denied"},
  };
  for (const Case& c : cases) {
    if (c.says.empty()) continue;  // root may write anywhere
    const auto failed = SaveScreenshot(frame, c.folder, 0);
    ASSERT_FALSE(failed) << c.folder;
    EXPECT_NE(failed.Why().find(c.says), std::string::npos) << failed.Why();
    // A dangling link would naturally end in this message, which doesn't tell the user what is in
    // the way; the answer has to name the link and its target instead.
    EXPECT_EQ(failed.Why().find("No such file"), std::string::npos) << failed.Why();
  }
  fs::permissions(scratch / "locked", fs::perms::owner_all);
  fs::remove_all(scratch);
}

// Each expected size is a multiple of 320 x 240: a screen 640 wide fits in twice that, 640 x 480,
// while one 720 wide needs three times, 960 x 720. The low 640 x 200 screen still gets the full
// 480 lines.
TEST(Screenshot, SizesAreTheSmallest43OnesThatHoldTheScreen) {
  struct Case {
    int width;
    int height;
    PictureSize size;
  };
  const Case cases[] = {{720, 400, {960, 720}},
                        {640, 480, {640, 480}},
                        {720, 350, {960, 720}},
                        {720, 348, {960, 720}},
                        {640, 200, {640, 480}}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenshotSize(c.width, c.height), c.size) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace kegel

#include "hosts/window/picture/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/test_support.h"

namespace kegel {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for as long as it lives, then puts back what
// was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ScreenshotFolder, UserDirsNamesThePicturesFolderOnlyAsASmallRegularFile) {
  // The file is read at every start of the window: a pipe there must not hold
  // the start, nor a device or a huge file fill the memory.
  const fs::path home = testing::MakeTemporaryDirectory();
  const fs::path file = home / ".config" / "user-dirs.dirs";
  fs::create_directories(file.parent_path());
  const ScopedVariable pictures("XDG_PICTURES_DIR", nullptr);
  const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
  const ScopedVariable homeVariable("HOME", home.c_str());
  const std::string line = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  std::string huge = line;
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
    fs::remove(file);
    c.make();
    EXPECT_EQ(PicturesDirectory(), c.folder) << c.what;
  }
  fs::remove_all(home);
}

}  // namespace
}  // namespace kegel

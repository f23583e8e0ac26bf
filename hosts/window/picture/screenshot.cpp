/*
 * Renders a video frame, scales it to 4:3 and stores it as a PNG under a free name. SaveScreenshot
 * makes the folder first, then picks the name, and only then has ScreenshotOf render the frame,
 * which hands its picture to AsScreenshot for scaling. PicturesDirectory is a separate step that
 * looks for a folder in the environment and the user-dirs.dirs file; its result may be empty,
 * while SaveScreenshot needs a directory.
 */
#include "hosts/window/picture/screenshot.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "hostkit/image/png_writer.h"
#include "hosts/window/picture/sharp_scaler.h"
#include "os/regular_file.h"

namespace kegel {
namespace {

std::optional<std::filesystem::path> AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  // An empty value is refused here as well, since its first character is the terminating zero.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

// The folder a user-dirs.dirs line such as XDG_PICTURES_DIR="$HOME/Pictures"
// names.  The file holds a few lines; a larger one, or one that is not a
// regular file, names no folder.
std::optional<std::filesystem::path> PicturesFromUserDirs(const std::filesystem::path& file,
                                                          const std::filesystem::path& home) {
  constexpr std::size_t kMostBytes = 64 * 1024;
  const auto text = ReadSmallFile(file, kMostBytes);
  if (!text) return std::nullopt;
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t lineEnd = rest.find('\n');
    const std::string_view line = rest.substr(0, lineEnd);
    // A last line without a newline leaves `rest` empty, which ends the loop after that line.
    rest = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);
    if (line.substr(0, kKey.size()) != kKey) continue;
    const std::size_t end = line.find('"', kKey.size());
    // The first line with the key decides: without a closing quote the search ends here, and later
    // lines are not tried.
    if (end == std::string_view::npos) return std::nullopt;
    std::string value(line.substr(kKey.size(), end - kKey.size()));
    // "$HOME" has five characters: with a home of /home/user, "$HOME/Pictures" becomes
    // "/home/user" + "/Pictures".
    if (value.rfind("$HOME", 0) == 0) value = home.string() + value.substr(5);
    // An entry that points to the home folder itself is the user-dirs way of switching that folder
    // off.
    if (value.empty() || value[0] != '/' || std::filesystem::path(value) == home) {
      return std::nullopt;
    }
    return std::filesystem::path(value);
  }
  return std::nullopt;
}

// Why `directory` could not be made: a link on its way that leads nowhere is
// named as such, since the system says only that a file is missing or exists.
std::string WhyNoFolder(const std::filesystem::path& directory, const std::error_code& error) {
  std::error_code ignored;
  for (std::filesystem::path part = directory; !part.empty() && part != part.parent_path();
       part = part.parent_path()) {
    // symlink_status looks at the link itself while exists follows it, so only both together
    // reveal a link whose target is gone.
    const auto status = std::filesystem::symlink_status(part, ignored);
    if (!std::filesystem::is_symlink(status)) continue;
    if (!std::filesystem::exists(part, ignored)) {
      return part.string() + " is a link to " +
             std::filesystem::read_symlink(part, ignored).string() + ", which does not exist";
    }
  }
  return "cannot make the folder " + directory.string() + " (" + error.message() + ")";
}

}  // namespace

PictureSize ScreenshotSize(int width, int height) {
  // A 640 x 350 screen fails at 1 (320 < 640) and fits at 2, giving 640 x 480.
  int units = 1;
  while (320 * units < width || 240 * units < height) ++units;
  return {320 * units, 240 * units};
}

RgbImage ScreenshotOf(const VideoFrame& frame) {
  RgbImage screen;
  RenderFrame(frame, true, screen);
  return AsScreenshot(screen);
}

RgbImage AsScreenshot(const RgbImage& screen) {
  const PictureSize size = ScreenshotSize(screen.width, screen.height);
  SharpScaler scaler;
  scaler.Prepare(screen.width, screen.height, size.width, size.height);
  RgbImage shot;
  shot.width = size.width;
  shot.height = size.height;
  shot.pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  scaler.Scale(screen.pixels.data(), shot.pixels.data(), size.width);
  return shot;
}

std::optional<std::filesystem::path> PicturesDirectory() {
  if (auto pictures = AbsoluteVariable("XDG_PICTURES_DIR")) return pictures;
  const auto home = AbsoluteVariable("HOME");
  if (!home) return std::nullopt;
  // A relative XDG_CONFIG_HOME counts as unset and falls back to .config under the home folder.
  const auto config = AbsoluteVariable("XDG_CONFIG_HOME").value_or(*home / ".config");
  return PicturesFromUserDirs(config / "user-dirs.dirs", *home);
}

Result<std::filesystem::path> SaveScreenshot(const VideoFrame& frame,
                                             const std::filesystem::path& directory,
                                             std::time_t now) {
  std::error_code made;
  std::filesystem::create_directories(directory, made);
  // A folder that exists already leaves `made` clear, so this is reached only on a real failure.
  if (made) return Error{WhyNoFolder(directory, made)};
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path path;
  // A second shot within the same second gets "-2", a third "-3". When exists itself fails it
  // returns false, which ends the loop and leaves WritePng to report the trouble.
  for (int number = 1;; ++number) {
    const std::string suffix = number == 1 ? "" : "-" + std::to_string(number);
    path = directory / ("kegelrace-" + std::string(stamp) + suffix + ".png");
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) break;
  }
  const auto written = WritePng(path, ScreenshotOf(frame));
  if (!written) return ErrorOf(written);
  return path;
}

}  // namespace kegel

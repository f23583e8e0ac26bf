#pragma once

#include <ctime>
#include <filesystem>
#include <optional>

#include "hostkit/display/renderer.h"
#include "os/result.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// The user's pictures folder: $XDG_PICTURES_DIR, else the one that
// $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs) names.
std::optional<std::filesystem::path> PicturesDirectory();

// The size of a screenshot of a screen of `width` x `height` pixels: the
// smallest 4:3 size of 320k x 240k pixels that is at least as large both
// ways (960 x 720 for the 720 x 400 text screen, 640 x 480 for the graphics
// screen of that size).
struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};
PictureSize ScreenshotSize(int width, int height);

// The picture of `frame` as a player sees it (blinking characters in their
// visible phase) at 4:3, its pixels scaled sharply to ScreenshotSize.
RgbImage ScreenshotOf(const VideoFrame& frame);
// A picture at the screen's own size scaled sharply to ScreenshotSize.
RgbImage AsScreenshot(const RgbImage& screen);

// Saves ScreenshotOf(frame) as a PNG in `directory` (made if needed) under a
// name from the time `now` that is not taken yet.  The file's path, or why
// it could not be written (a folder that cannot be made says so, and why).
Result<std::filesystem::path> SaveScreenshot(const VideoFrame& frame,
                                             const std::filesystem::path& directory,
                                             std::time_t now);

}  // namespace kegel

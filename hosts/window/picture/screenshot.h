#pragma once

#include <ctime>
#include <filesystem>
#include <optional>

#include "os/result.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// The user's pictures folder: $XDG_PICTURES_DIR, else the one that
// $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs) names.
std::optional<std::filesystem::path> PicturesDirectory();

// Saves the screen as a player sees it (blinking characters in their visible
// phase) at its own pixel size, as a PNG that says its pixels' 4:3 shape, in
// `directory` (made if needed) under a name from the time `now` that is not
// taken yet.  The file's path.
Result<std::filesystem::path> SaveScreenshot(const VideoFrame& frame,
                                             const std::filesystem::path& directory,
                                             std::time_t now);

}  // namespace kegel

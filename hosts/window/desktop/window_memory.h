#pragma once

#include <filesystem>
#include <optional>

#include "hosts/window/desktop/full_screen.h"
#include "os/result.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// Keeps in the settings file at `path` how the window was left: full screen
// or not, its place and size as a window, and the phosphor when the player
// chose one with F11 (`phosphor`; none: the line stays as it is).
Result<void> RememberWindow(const std::filesystem::path& path, const FullScreen& fullScreen,
                            std::optional<Phosphor> phosphor);

}  // namespace kegel

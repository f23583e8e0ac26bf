#pragma once

#include <filesystem>

#include "hosts/window/window_options.h"
#include "pc/program.h"

namespace kegel {

// Runs `program` in a window with real time and sound, from its start until
// it ends or the window is closed, and returns the exit status: the program's
// own, 0 when the window was closed, 2 when no window could be opened (said in
// one sentence on standard error).
int RunWindowed(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                Program program);

}  // namespace kegel

/*
 * Builds the window app and runs it on the calling thread; only a window that fails to open is
 * handled here, and other exceptions pass to the caller.
 */
#include "platform/sdl/window_host.h"

#include <iostream>

#include "platform/sdl/window_app.h"

namespace kegel {

int RunWindowed(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                Program program) {
  std::unique_ptr<WindowApp> app;
  try {
    app = std::make_unique<WindowApp>(options, gameDirectory, std::move(program));
  } catch (const WindowUnavailable& error) {
    std::cerr << "kegelrace: cannot open a window (" << error.what()
              << "); use --headless to run without one\n";
    return 2;
  }
  return app->Run();
}

}  // namespace kegel

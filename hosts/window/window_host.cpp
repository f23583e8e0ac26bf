#include "hosts/window/window_host.h"

#include <iostream>

#include "hosts/window/window_app.h"

namespace kegel {

int RunWindowed(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                Program program) {
  const auto app = WindowApp::Open(options, gameDirectory, std::move(program));
  if (!app) {
    std::cerr << "kegelrace: cannot open a window (" << app.Why()
              << "); use --headless to run without one\n";
    return 2;
  }
  return (*app)->Run();
}

}  // namespace kegel

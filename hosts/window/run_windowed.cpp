#include "hosts/window/run_windowed.h"

#include <iostream>

#include "hosts/window/window_program.h"

namespace kegel {

int RunWindowed(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                Program program) {
  const auto app = WindowProgram::Open(options, gameDirectory, std::move(program));
  if (!app) {
    std::cerr << "kegelrace: cannot open a window (" << app.Why()
              << "); use --headless to run without one\n";
    return 2;
  }
  return (*app)->Run();
}

}  // namespace kegel

/*
 * Opens the window program and hands control to its Run, whose result becomes the exit status; a
 * failed opening ends here with status 2.
 */
#include "hosts/window/run_windowed.h"

#include "hosts/window/window_program.h"
#include "os/report.h"

namespace kegel {

int RunWindowed(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                Program program) {
  const auto app = WindowProgram::Open(options, gameDirectory, std::move(program));
  if (!app) {
    ReportLine("cannot open a window (" + app.Why() + "); use --headless to run without one");
    return 2;
  }
  return (*app)->Run();
}

}  // namespace kegel

/*
 * Opens the window and hands control to its run loop; a failed opening is reported in one line and
 * becomes exit status 2.
 */
#include "hosts/window/window_host.h"

#include "hosts/window/window_app.h"
#include "os/report.h"

namespace kegel {

int RunWindowed(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                Program program) {
  const auto app = WindowApp::Open(options, gameDirectory, std::move(program));
  if (!app) {
    ReportLine("cannot open a window (" + app.Why() + "); use --headless to run without one");
    return 2;
  }
  return (*app)->Run();
}

}  // namespace kegel

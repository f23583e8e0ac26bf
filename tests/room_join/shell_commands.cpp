/*
 * Hands command lines to the shell and waits for each to end.
 */
#include "tests/room_join/shell_commands.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace kegel::testing {

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, count);
    // The exit status is dropped: a failed command just yields what it wrote, perhaps nothing.
    pclose(pipe);
  }
  return text;
}

int Status(const std::string& command) {
  const int status = std::system(command.c_str());
  // WEXITSTATUS means something only after a normal exit; Run counts -1 as failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Run(const std::string& command) {
  return Status(command) == 0;
}

}  // namespace kegel::testing

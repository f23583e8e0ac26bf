#include "os/game_directory.h"

#include <cstdlib>
#include <system_error>

namespace kegel {
namespace fs = std::filesystem;

std::optional<fs::path> UserGameDirectory() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && *dataHome == '/') return fs::path(dataHome) / "kegelrace";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return fs::path(home) / ".local/share/kegelrace";
  return std::nullopt;
}

fs::path ResolveGameDirectory(const fs::path& workingDirectory,
                              const std::optional<fs::path>& userDirectory,
                              const std::vector<fs::path>& shipped) {
  std::error_code error;
  for (const char* name : kGameFiles) {
    if (fs::is_regular_file(workingDirectory / name, error)) return workingDirectory;
  }
  if (!userDirectory) return workingDirectory;
  fs::create_directories(*userDirectory, error);
  if (!fs::is_directory(*userDirectory, error)) return workingDirectory;
  for (const char* name : kGameFiles) {
    if (fs::exists(*userDirectory / name, error)) continue;
    for (const fs::path& source : shipped) {
      if (fs::is_regular_file(source / name, error) &&
          fs::copy_file(source / name, *userDirectory / name, error)) {
        break;
      }
    }
  }
  return *userDirectory;
}

}  // namespace kegel

/*
 * Picks the directory the game plays in and fills the per-user one from the shipped files. The
 * file system checks take an error code, so a check that fails counts as a no instead of throwing,
 * and the search goes on to the next choice.
 */
#include "os/game_directory.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "os/regular_file.h"
#include "os/temporary_file.h"

namespace kegel {
namespace fs = std::filesystem;

std::optional<fs::path> UserGameDirectory() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Only an absolute path counts: a value that is unset, empty or relative, such as "data", falls
  // through to HOME.
  if (dataHome != nullptr && *dataHome == '/') return fs::path(dataHome) / "kegelrace";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return fs::path(home) / ".local/share/kegelrace";
  return std::nullopt;
}

namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

// Copies the regular file `source` to `target` through a temporary file beside
// it, so that `target` appears whole or not at all: a copy that fails (a full
// disk) leaves no file, and the next start copies again.
Result<void> CopyWhole(const fs::path& source, const fs::path& target) {
  auto in = RegularFile::Open(source);
  if (!in) return ErrorOf(in);
  TemporaryFile temporary(target.parent_path(), target.filename().string());
  auto made = temporary.Created();
  if (made) made = temporary.TakeModeOf(source);
  if (!made) return made;
  std::vector<char> piece(kPieceBytes);
  for (;;) {
    const auto n = in->Read(piece.data(), piece.size());
    if (!n) return ErrorOf(n);
    // Reached once the source is read to its end and each piece is written; an empty source gives
    // an empty target.
    if (*n == 0) return temporary.Replace(target);
    if (auto written = temporary.Write(std::string_view(piece.data(), *n)); !written) {
      return written;
    }
  }
}

}  // namespace

fs::path ResolveGameDirectory(const fs::path& workingDirectory,
                              const std::optional<fs::path>& userDirectory,
                              const std::vector<fs::path>& shipped) {
  std::error_code error;
  for (const char* name : kGameFiles) {
    // One game file is enough: with KLEUR alone here, MUZIEK is not copied in.
    if (fs::is_regular_file(workingDirectory / name, error)) return workingDirectory;
  }
  if (!userDirectory) return workingDirectory;
  fs::create_directories(*userDirectory, error);
  // This check decides, not the error of the creation, so a directory that was already there will
  // do.
  if (!fs::is_directory(*userDirectory, error)) return workingDirectory;
  for (const char* name : kGameFiles) {
    // Whatever already bears the name is left alone, so a file the player changed is not
    // overwritten.
    if (fs::exists(*userDirectory / name, error)) continue;
    for (const fs::path& source : shipped) {
      if (fs::is_regular_file(source / name, error) &&
          CopyWhole(source / name, *userDirectory / name)) {
        break;
      }
    }
  }
  return *userDirectory;
}

}  // namespace kegel

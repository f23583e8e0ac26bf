#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "os/result.h"

namespace kegel {

// The file a save writes before it replaces the old one: ".NAME.XXXXXX" beside
// the file it replaces, locked for as long as it is being written, so that a
// game starting in the same directory can tell a file that a killed game left
// behind from one that a running game is still writing.
class TemporaryFile {
 public:
  // Creates and locks the file; Created() says why not when it cannot.
  TemporaryFile(const std::filesystem::path& directory, std::string_view name);
  // Removes the file unless it has replaced its target.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // A failure of any of these leaves errno as the system set it.
  Result<void> Created() const;
  int Descriptor() const { return fd_; }
  // Gives the file the permissions of `target`, or those of a new file when
  // there is none.
  Result<void> TakeModeOf(const std::filesystem::path& target);
  // Writes the whole of `bytes`.
  Result<void> Write(std::string_view bytes);
  // Flushes the file to the disk and moves it over `target` (it holds the lock
  // until then).
  Result<void> Replace(const std::filesystem::path& target);

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;  // why it was not created
  bool replaced_ = false;
};

// Writes the whole of `bytes` to `fd` (a write of nothing is a full disk); a
// failure leaves errno as the system set it.
Result<void> WriteAll(int fd, std::string_view bytes);

// The file at the end of the chain of symbolic links that starts at `path`
// (the file need not exist), where a save of `path` goes; nothing when the
// chain does not end.
std::optional<std::filesystem::path> LinkTarget(std::filesystem::path path);

// True for ".NAME.XXXXXX": NAME one of the game's files and six letters or
// digits after it, as a save names its temporary file.
bool IsTemporaryFileName(std::string_view fileName);

// Removes what killed saves left behind: the temporary files of the game's
// own pattern in the game directory (and beside the file a game file links
// to), each only when no running game holds its lock.
void RemoveStaleTemporaryFiles(const std::filesystem::path& gameDirectory);

// The same for the one file `file` (the settings file): its temporary
// files beside it, and beside the file it links to.
void RemoveStaleTemporaryFilesOf(const std::filesystem::path& file);

}  // namespace kegel

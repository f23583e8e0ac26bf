#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "os/result.h"

namespace kegel {

// A regular file open for reading, closed when this goes.  Only a regular
// file is opened: opening a named pipe would wait for a writer, and a device
// may never end.  Neither does the open itself wait, in case the name comes to
// stand for something else in between, and what was opened is checked again.
class RegularFile {
 public:
  // The file at `path`, or why it cannot be read: "file not found", "not a
  // regular file but a named pipe" (a device, a directory, a socket), or the
  // system's reason ("permission denied").
  static Result<RegularFile> Open(const std::filesystem::path& path);

  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  ~RegularFile();

  // Reads the next bytes into `buffer`, as many as come up to `size`: their
  // count, 0 at the end of the file.  A failure leaves errno as the system set
  // it.
  Result<std::size_t> Read(char* buffer, std::size_t size);

  // The rest of the file, refused when it holds more than `mostBytes`.
  Result<std::string> ReadAll(std::size_t mostBytes);

 private:
  explicit RegularFile(int fd) : fd_(fd) {}

  int fd_ = -1;
};

// "not a regular file but a named pipe" and the like: why a file of the kind
// `mode` says is neither read nor replaced.
std::string NotARegularFile(mode_t mode);

// The whole of the regular file at `path`, when it holds at most `mostBytes`:
// a file that should hold a few lines is never read without end.
Result<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t mostBytes);

}  // namespace kegel

#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "os/result.h"
#include "os/temporary_file.h"

namespace kegel {

// A file written as a stream of lines while the program runs.  A regular
// file, or one that does not exist yet, is written beside itself (beside the
// file it links to, for a symbolic link) under a temporary name and takes the
// place of the old one only at Commit(), so a run that ends before leaves the
// old file as it was and no other.  A named pipe or a device is written
// straight away; a pipe that nothing reads is refused rather than waited for.
class OutputFile {
 public:
  // The file for `path`, or why it cannot be written ("a named pipe that no
  // program reads", "not a regular file but a directory", the system's
  // reason).
  static Result<OutputFile> Open(const std::filesystem::path& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  ~OutputFile();

  // Writes the whole of `bytes`.  A reader that has gone away is a failure
  // (EPIPE), not the end of the program.
  Result<void> Write(std::string_view bytes);
  // Puts what was written in place of the old file (at once for a pipe or a
  // device).  Once done, later writes go on at the file's own name.
  Result<void> Commit();
  bool Committed() const { return temporary_ == nullptr || committed_; }

 private:
  OutputFile() = default;

  std::filesystem::path target_;
  std::unique_ptr<TemporaryFile> temporary_;
  int fd_ = -1;  // a pipe or a device
  bool committed_ = false;
};

}  // namespace kegel

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kegel {

// Sequential text files of the game directory, one open at a time as file 1.
// Only regular files are read, a piece at a time, so neither a pipe, a device
// nor a file of any size can stall the game or fill its memory.  A file opened
// for writing is written to a temporary file beside it and moved over the old
// one when it is closed, so a crash never leaves half a file; the old file's
// permissions are kept, and a file that is a symbolic link is replaced where
// the link leads.
class FileService {
 public:
  explicit FileService(std::filesystem::path directory);
  ~FileService();
  FileService(const FileService&) = delete;
  FileService& operator=(const FileService&) = delete;

  const std::filesystem::path& Directory() const { return directory_; }

  // Failure 53 when the file does not exist or is not a regular file that can
  // be read; the sentence says which.
  void OpenForReading(std::string_view name);
  void OpenForWriting(std::string_view name);
  // Reads the next item as a number; failure 62 when no characters are left.
  double ReadNumber();
  // Writes the number's printed form and CR LF.
  void WriteNumberLine(double value);
  // Writes out and closes every open file.  The file is closed even when
  // writing it out fails.
  void CloseAll();

 private:
  enum class State { kClosed, kReading, kWriting };
  class ReadingFile;

  std::filesystem::path PathOf(std::string_view name) const;
  void Discard();
  void Save(const std::string& contents) const;

  std::filesystem::path directory_;
  State state_ = State::kClosed;
  std::string name_;
  std::unique_ptr<ReadingFile> reading_;
  std::string written_;  // what is being written: a few short lines
};

}  // namespace kegel

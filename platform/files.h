#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kegel {

// Sequential text files of the game directory, one open at a time as file 1.
// A file opened for writing is written to a temporary file beside it and moved
// over the old one when it is closed, so a crash never leaves half a file.
class FileService {
 public:
  explicit FileService(std::filesystem::path directory) : directory_(std::move(directory)) {}
  ~FileService();
  FileService(const FileService&) = delete;
  FileService& operator=(const FileService&) = delete;

  const std::filesystem::path& Directory() const { return directory_; }

  // Failure 53 when the file does not exist.
  void OpenForReading(std::string_view name);
  void OpenForWriting(std::string_view name);
  // Reads the next item as a number; failure 62 when no characters are left.
  double ReadNumber();
  // Writes the number's printed form and CR LF.
  void WriteNumberLine(double value);
  // Writes out and closes every open file.
  void CloseAll();

 private:
  enum class State { kClosed, kReading, kWriting };

  std::filesystem::path PathOf(std::string_view name) const;
  void Discard();

  std::filesystem::path directory_;
  State state_ = State::kClosed;
  std::string name_;
  std::string contents_;  // the whole file being read, or what is being written
  std::size_t position_ = 0;
};

}  // namespace kegel

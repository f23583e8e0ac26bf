/*
 * Keeps one sequential text file wholly in memory, either loaded for reading or being built up for
 * writing. OpenForReading fills contents_ and ReadNumber advances position_ through it;
 * OpenForWriting starts with empty contents_, WriteNumberLine appends, and nothing reaches the
 * disk until CloseAll. Opening another file or destroying the service drops unwritten output, so
 * CloseAll has to come first. Reading or writing a number in the wrong state raises a Failure.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/failure.h"
#include "platform/number_text.h"

namespace kegel {
namespace {

bool IsBlank(char c) {
  return c == ' ';
}

[[noreturn]] void WriteFailed(int number, const std::string& name, const char* what) {
  throw Failure(number, name + ": " + what + " (" + std::strerror(errno) + ")");
}

}  // namespace

FileService::~FileService() {
  Discard();
}

std::filesystem::path FileService::PathOf(std::string_view name) const {
  // The game names its files itself; a name that could leave the game directory
  // is refused rather than followed.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    throw Failure(kPathAccessError, std::string(name) + ": not a file name of the game directory");
  }
  return directory_ / std::string(name);
}

void FileService::Discard() {
  state_ = State::kClosed;
  contents_.clear();
  position_ = 0;
}

void FileService::OpenForReading(std::string_view name) {
  // The name is checked before Discard, so a refused name leaves the current file as it was, while
  // a missing file leaves the service closed.
  const std::filesystem::path path = PathOf(name);
  Discard();
  std::ifstream file(path, std::ios::binary);
  if (!file || std::filesystem::is_directory(path)) {
    throw Failure(kFileNotFound, std::string(name) + ": file not found");
  }
  std::ostringstream buffer;
  buffer << file.rdbuf();
  contents_ = buffer.str();
  name_ = std::string(name);
  state_ = State::kReading;
}

void FileService::OpenForWriting(std::string_view name) {
  // Called only for its check; CloseAll works the path out again.
  PathOf(name);
  Discard();
  name_ = std::string(name);
  state_ = State::kWriting;
}

// For "5, 7" followed by CR LF, the first call stops after the comma, the second skips the blank
// and takes both line-end characters, and a third fails with kInputPastEnd.
double FileService::ReadNumber() {
  if (state_ != State::kReading || position_ >= contents_.size()) {
    throw Failure(kInputPastEnd, name_ + ": input past end of file");
  }
  const std::string& text = contents_;
  std::size_t i = position_;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const std::size_t start = i;
  while (i < text.size() && !IsBlank(text[i]) && text[i] != ',' && text[i] != '\r' &&
         text[i] != '\n') {
    ++i;
  }
  const double value = TextToNumber(std::string_view(text).substr(start, i - start));
  // The separator after the item: blanks or tabs, then a comma or one line end
  // (CR with any LFs after it, or LFs alone).
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == ',') {
    ++i;
  } else if (i < text.size() && (text[i] == '\r' || text[i] == '\n')) {
    if (text[i] == '\r') ++i;
    while (i < text.size() && text[i] == '\n') ++i;
  }
  position_ = i;
  return value;
}

void FileService::WriteNumberLine(double value) {
  if (state_ != State::kWriting) {
    throw Failure(kPathAccessError, "no file is open for writing");
  }
  contents_ += PrintedForm(value) + "\r\n";
}

void FileService::CloseAll() {
  // The file is closed whatever happens to what it held: a failure below
  // leaves nothing open to be written out a second time.
  const bool writing = state_ == State::kWriting;
  const std::string contents = std::move(contents_);
  // Discard leaves name_ alone, which the steps below still need.
  Discard();
  if (!writing) return;
  const std::filesystem::path target = PathOf(name_);
  // Made in the same directory because a rename replaces the target in one step only within one
  // file system.
  std::string temporary = (directory_ / ("." + name_ + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) WriteFailed(kPathAccessError, name_, "cannot create a temporary file");
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
    // An interrupted or partial write just sends the loop round again from written.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      unlink(temporary.c_str());
      WriteFailed(kDiskFull, name_, "cannot write");
    }
    written += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file accessible to its owner only; this lets others read it.
  fchmod(fd, 0644);
  // The data must be on disk before the rename, or a crash could leave the final name with
  // incomplete contents.
  if (fsync(fd) != 0 || close(fd) != 0) {
    unlink(temporary.c_str());
    WriteFailed(kDiskFull, name_, "cannot write");
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    WriteFailed(kPathAccessError, name_, "cannot replace the file");
  }
}

}  // namespace kegel

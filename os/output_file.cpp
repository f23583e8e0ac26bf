#include "os/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <utility>

#include "os/regular_file.h"

namespace kegel {
namespace fs = std::filesystem;
namespace {

Error Why(int error) {
  return Error{std::strerror(error)};
}

// Opens a named pipe or a device for writing without waiting: a pipe that
// nothing reads would hold the program at its start without a word.
Result<int> OpenStream(const fs::path& path, mode_t mode) {
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENXIO && S_ISFIFO(mode)) return Error{"a named pipe that no program reads"};
    return Why(errno);
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    return Why(error);
  }
  return fd;
}

// Writes to a pipe or a device with SIGPIPE held back, so that a reader that
// went away is a failed write (EPIPE) rather than the end of the program.
Result<void> WriteToStream(int fd, std::string_view bytes) {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &pipe, &before);
  sigset_t pending;
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  Result<void> written = WriteAll(fd, bytes);
  if (!written && errno == EPIPE && !alreadyPending) {
    const timespec none{};
    sigtimedwait(&pipe, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return written;
}

}  // namespace

Result<OutputFile> OutputFile::Open(const fs::path& path) {
  OutputFile file;
  struct stat info {};
  // The kind of file is asked of the system, which follows every link, even
  // the ones of /dev/fd that name no path.
  if (stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return Why(errno);
    info.st_mode = S_IFREG;
  }
  if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
    auto fd = OpenStream(path, info.st_mode);
    if (!fd) return ErrorOf(fd);
    file.fd_ = *fd;
    return file;
  }
  if (!S_ISREG(info.st_mode)) return Error{NotARegularFile(info.st_mode)};
  const auto target = LinkTarget(path);
  if (!target) return Why(ELOOP);
  file.target_ = *target;
  file.temporary_ =
      std::make_unique<TemporaryFile>(target->parent_path(), target->filename().string());
  auto made = file.temporary_->Created();
  if (made) made = file.temporary_->TakeModeOf(*target);
  if (!made) return ErrorOf(made);
  return file;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      committed_(other.committed_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  std::swap(target_, other.target_);
  std::swap(temporary_, other.temporary_);
  std::swap(fd_, other.fd_);
  std::swap(committed_, other.committed_);
  return *this;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
}

Result<void> OutputFile::Write(std::string_view bytes) {
  if (temporary_) return temporary_->Write(bytes);
  return WriteToStream(fd_, bytes);
}

Result<void> OutputFile::Commit() {
  if (Committed()) return {};
  if (auto replaced = temporary_->Replace(target_); !replaced) return replaced;
  committed_ = true;
  return {};
}

}  // namespace kegel

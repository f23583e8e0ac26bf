#include "os/temporary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "os/game_directory.h"
#include "os/system_error.h"

namespace kegel {
namespace fs = std::filesystem;
namespace {

constexpr int kAttempts = 8;
constexpr int kMostLinks = 40;
constexpr std::size_t kRandomPart = 6;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while `fd` is still the file at `path`: no one removed or replaced it.
bool StillAt(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(opened, named);
}

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True for ".NAME.XXXXXX": six letters or digits after NAME, as a save names
// its temporary file.
bool IsTemporaryFileNameOf(std::string_view fileName, std::string_view name) {
  const std::string prefix = "." + std::string(name) + ".";
  if (fileName.size() != prefix.size() + kRandomPart || !fileName.starts_with(prefix)) {
    return false;
  }
  for (const char c : fileName.substr(prefix.size())) {
    if (!IsLetterOrDigit(c)) return false;
  }
  return true;
}

template <typename Stale>
void RemoveStaleIn(const fs::path& directory, const Stale& isTemporary) {
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string path = entry->path().string();
    if (!isTemporary(entry->path().filename().string())) continue;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat info {};
    // A running save holds the lock until its file has replaced the old one;
    // a file that no one holds was left by a game that did not finish.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillAt(fd, path)) {
      unlink(path.c_str());
    }
    close(fd);
  }
}

}  // namespace

TemporaryFile::TemporaryFile(const fs::path& directory, std::string_view name) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = (directory / ("." + std::string(name) + ".XXXXXX")).string();
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
      error_ = errno;
      return;
    }
    // Between its creation and its lock, a starting game may have taken the
    // fresh file for a stale one: then it is gone, and another name is tried.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillAt(fd, path)) {
      path_ = std::move(path);
      fd_ = fd;
      return;
    }
    close(fd);
  }
  error_ = errno = EEXIST;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ < 0) return;
  if (!replaced_) unlink(path_.c_str());
  close(fd_);
}

Result<void> TemporaryFile::Created() const {
  if (fd_ >= 0) return {};
  return Error{std::strerror(error_)};
}

Result<void> TemporaryFile::TakeModeOf(const fs::path& target) {
  struct stat old {};
  mode_t mode = 0;
  if (stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // Reading the mask means setting it; it is set back at once.
    const mode_t mask = umask(022);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(fd_, mode) != 0) return SystemError();
  return {};
}

Result<void> TemporaryFile::Write(std::string_view bytes) {
  return WriteAll(fd_, bytes);
}

Result<void> WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return SystemError();
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Result<void> TemporaryFile::Replace(const fs::path& target) {
  if (fsync(fd_) != 0 || std::rename(path_.c_str(), target.c_str()) != 0) return SystemError();
  replaced_ = true;
  return {};
}

bool IsTemporaryFileName(std::string_view fileName) {
  for (const char* game : kGameFiles) {
    if (IsTemporaryFileNameOf(fileName, game)) return true;
  }
  return false;
}

std::optional<fs::path> LinkTarget(fs::path path) {
  for (int links = 0; links < kMostLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

void RemoveStaleTemporaryFiles(const fs::path& gameDirectory) {
  RemoveStaleIn(gameDirectory, IsTemporaryFileName);
  // A save through a link writes beside the file the link leads to.
  for (const char* game : kGameFiles) {
    const fs::path file = gameDirectory / game;
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(file, error))) continue;
    if (const auto target = LinkTarget(file))
      RemoveStaleIn(target->parent_path(), IsTemporaryFileName);
  }
}

void RemoveStaleTemporaryFilesOf(const fs::path& file) {
  const std::string name = file.filename().string();
  RemoveStaleIn(file.parent_path(),
                [&](std::string_view entry) { return IsTemporaryFileNameOf(entry, name); });
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(file, error))) return;
  if (const auto target = LinkTarget(file)) {
    const std::string targetName = target->filename().string();
    RemoveStaleIn(target->parent_path(),
                  [&](std::string_view entry) { return IsTemporaryFileNameOf(entry, targetName); });
  }
}

}  // namespace kegel

/*
 * Opens regular files and reads them up to a limit, turning failures into short reasons that fit
 * inside a message. ReadSmallFile joins Open and ReadAll, and ReadAll takes its pieces through
 * Read, which repeats interrupted calls. A descriptor belongs to one RegularFile at a time, and -1
 * stands for none.
 */
#include "os/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "os/system_error.h"

namespace kegel {
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

std::string Reason(int error) {
  // ENOTDIR means that a part of the path before the last is no directory, so the file cannot
  // exist either.
  if (error == ENOENT || error == ENOTDIR) return "file not found";
  std::string text = std::strerror(error);
  // The system's "Permission denied" becomes "permission denied". The inner cast matters because
  // tolower is undefined for negative values other than EOF.
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a plain file";
}

}  // namespace

std::string NotARegularFile(mode_t mode) {
  return std::string("not a regular file but ") + KindOf(mode);
}

Result<RegularFile> RegularFile::Open(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Error{Reason(errno)};
  if (!S_ISREG(info.st_mode)) return Error{NotARegularFile(info.st_mode)};
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Error{Reason(errno)};
  // From here on the object owns the descriptor, so the return after a failed check closes it.
  RegularFile file(fd);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return Error{NotARegularFile(info.st_mode)};
  return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  // The old descriptor passes to the other object, whose destructor closes it.
  std::swap(fd_, other.fd_);
  return *this;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) close(fd_);
}

Result<std::size_t> RegularFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    // A signal that interrupts the read before any byte came is no failure, so the call is made
    // again.
    if (errno != EINTR) return SystemError();
  }
}

Result<std::string> RegularFile::ReadAll(std::size_t mostBytes) {
  // One byte more than allowed is asked for, to tell a file of the largest
  // size allowed from a larger one.
  std::string bytes;
  for (;;) {
    const std::size_t had = bytes.size();
    // With a limit of 100, the first round asks for 101 bytes. A file of 100 gives 100, then 0 for
    // the 1 still asked, and is returned; a file of 101 passes the limit and is refused.
    const std::size_t wanted = std::min(kPieceBytes, mostBytes + 1 - had);
    bytes.resize(had + wanted);
    const auto n = Read(bytes.data() + had, wanted);
    if (!n) return Error{"cannot be read (" + n.Why() + ")"};
    // Cuts off the zero bytes that the resize added beyond what a short read delivered.
    bytes.resize(had + *n);
    if (*n == 0) return bytes;
    if (bytes.size() > mostBytes) {
      return Error{"larger than " + std::to_string(mostBytes) + " bytes"};
    }
  }
}

Result<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t mostBytes) {
  auto file = RegularFile::Open(path);
  if (!file) return ErrorOf(file);
  return file->ReadAll(mostBytes);
}

}  // namespace kegel

#include "pc/files.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "os/regular_file.h"
#include "os/temporary_file.h"
#include "pc/failure.h"
#include "pc/text/number_items.h"
#include "pc/text/number_text.h"

namespace kegel {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

[[noreturn]] void NotRegular(int number, const std::string& name, mode_t mode) {
  throw Failure(number, name + ": " + NotARegularFile(mode));
}

[[noreturn]] void WriteFailed(int number, const std::string& name, const char* what) {
  throw Failure(number, name + ": " + what + " (" + std::strerror(errno) + ")");
}

}  // namespace

// An open file being read and the piece of it read last.
class FileService::ReadingFile final : public ByteSource {
 public:
  ReadingFile(RegularFile file, std::string name)
      : file_(std::move(file)), name_(std::move(name)), items_(*this) {}
  ReadingFile(const ReadingFile&) = delete;
  ReadingFile& operator=(const ReadingFile&) = delete;

  std::optional<double> NextItem() { return items_.Next(); }

  std::string_view NextPiece() override {
    const auto n = file_.Read(piece_.data(), piece_.size());
    if (!n) throw Failure(kInputPastEnd, name_ + ": cannot read (" + std::strerror(errno) + ")");
    return {piece_.data(), *n};
  }

 private:
  RegularFile file_;
  std::string name_;
  NumberItemReader items_;
  std::array<char, kPieceBytes> piece_{};
};

FileService::FileService(fs::path directory) : directory_(std::move(directory)) {}

FileService::~FileService() = default;

fs::path FileService::PathOf(std::string_view name) const {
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
  reading_.reset();
  written_.clear();
}

void FileService::OpenForReading(std::string_view name) {
  const fs::path path = PathOf(name);
  const std::string fileName(name);
  Discard();
  auto file = RegularFile::Open(path);
  if (!file) throw Failure(kFileNotFound, fileName + ": " + file.Why());
  reading_ = std::make_unique<ReadingFile>(std::move(*file), fileName);
  name_ = fileName;
  state_ = State::kReading;
}

void FileService::OpenForWriting(std::string_view name) {
  PathOf(name);
  Discard();
  name_ = std::string(name);
  state_ = State::kWriting;
}

double FileService::ReadNumber() {
  const std::optional<double> value =
      state_ == State::kReading ? reading_->NextItem() : std::nullopt;
  if (!value) throw Failure(kInputPastEnd, name_ + ": input past end of file");
  return *value;
}

void FileService::WriteNumberLine(double value) {
  if (state_ != State::kWriting) {
    throw Failure(kPathAccessError, "no file is open for writing");
  }
  written_ += PrintedForm(value) + "\r\n";
}

void FileService::CloseAll() {
  // The file is closed whatever happens to what it held: a failure below
  // leaves nothing open to be written out a second time.
  const bool writing = state_ == State::kWriting;
  const std::string contents = std::move(written_);
  Discard();
  if (writing) Save(contents);
}

void FileService::Save(const std::string& contents) const {
  const std::optional<fs::path> link = LinkTarget(PathOf(name_));
  if (!link) {
    errno = ELOOP;
    WriteFailed(kPathAccessError, name_, "cannot follow its links");
  }
  const fs::path& target = *link;
  // The new file gets the old one's permissions; the old one must be a file
  // (a save never replaces a device or a pipe that the name stands for).
  mode_t mode = 0644;
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) NotRegular(kPathAccessError, name_, old.st_mode);
    mode = old.st_mode & 07777;
  }
  TemporaryFile temporary(target.parent_path(), name_);
  if (!temporary.Created()) WriteFailed(kPathAccessError, name_, "cannot create a temporary file");
  if (!temporary.Write(contents)) WriteFailed(kDiskFull, name_, "cannot write");
  fchmod(temporary.Descriptor(), mode);
  if (!temporary.Replace(target)) {
    WriteFailed(errno == EIO || errno == ENOSPC || errno == EDQUOT ? kDiskFull : kPathAccessError,
                name_, "cannot replace the file");
  }
}

}  // namespace kegel

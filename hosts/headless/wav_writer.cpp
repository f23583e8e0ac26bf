/*
 * Streams rendered sound into a 16-bit mono WAV file without knowing its length beforehand.
 * WriteWav writes a header for zero samples, appends block after block, then goes back to put in
 * the real sizes. PartialFile owns the descriptor and the temporary name, so every return before
 * Keep closes and removes the file.
 */
#include "hosts/headless/wav_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "os/system_error.h"
#include "os/temporary_file.h"

namespace kegel {
namespace {

constexpr std::size_t kHeaderBytes = 44;
constexpr std::size_t kBlock = 4096;
constexpr std::uint64_t kMostSamples = kWavMostSamples;
// The sample count leaves room for the header within a 32-bit size: 2147483625 samples make
// 4294967250 data bytes, and the RIFF size, 36 more, still fits.
static_assert(kMostSamples == (0xFFFFFFFFull - kHeaderBytes) / 2);

// Low byte first, as WAV requires whatever the machine's own order: 0x1234 is stored as 34 12.
void Put16(std::vector<char>& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::vector<char>& bytes, std::uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

void PutTag(std::vector<char>& bytes, std::string_view tag) {
  for (const char c : tag) bytes.push_back(c);
}

std::vector<char> Header(std::uint64_t samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples * 2);
  std::vector<char> bytes;
  PutTag(bytes, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes, so a file without samples says
  // 36.
  Put32(bytes, dataBytes + kHeaderBytes - 8);
  PutTag(bytes, "WAVEfmt ");
  Put32(bytes, 16);
  Put16(bytes, 1);  // PCM
  Put16(bytes, 1);  // mono
  Put32(bytes, kWavSampleRate);
  Put32(bytes, kWavSampleRate * 2);
  Put16(bytes, 2);
  Put16(bytes, 16);
  PutTag(bytes, "data");
  Put32(bytes, dataBytes);
  return bytes;
}

std::int16_t ToPcm(float sample) {
  // Clamping keeps the rounded value within -32767 to 32767; a louder sample would otherwise not
  // fit 16 bits.
  return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

// The WAV file under its temporary name: removed unless it is kept, and
// every failure on the way said with its cause.
class PartialFile {
 public:
  explicit PartialFile(std::filesystem::path path)
      : path_(std::move(path)),
        fd_(open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666)),
        opened_(fd_ >= 0 ? Result<void>() : Said(SystemError())) {}
  ~PartialFile() {
    if (fd_ >= 0) close(fd_);
    if (!kept_) unlink(path_.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  const Result<void>& Opened() const { return opened_; }
  Result<void> Write(const std::vector<char>& bytes) {
    return Said(WriteAll(fd_, std::string_view(bytes.data(), bytes.size())));
  }
  Result<void> WriteAtStart(const std::vector<char>& bytes) {
    if (lseek(fd_, 0, SEEK_SET) != 0) return Said(SystemError());
    return Write(bytes);
  }
  Result<void> Close() {
    // The descriptor is given up before closing, so the destructor does not close it a second time
    // even when this close fails.
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) return Said(SystemError());
    return {};
  }
  void Keep() { kept_ = true; }

 private:
  // A failure, said with the file's name.
  Result<void> Said(Result<void> done) const {
    if (done) return done;
    return ErrorOf(done, "cannot write " + path_.string());
  }

  std::filesystem::path path_;
  int fd_;
  Result<void> opened_;
  bool kept_ = false;
};

}  // namespace

Result<void> WriteWav(const std::filesystem::path& path, SoundSource& source,
                      const std::function<bool()>& interrupted) {
  const std::filesystem::path partial = path.string() + ".part";
  PartialFile out(partial);
  if (!out.Opened()) return out.Opened();
  std::vector<char> header = Header(0);
  if (auto written = out.Write(header); !written) return written;

  Synth synth(kWavSampleRate, 1.0);
  std::array<float, kBlock> samples{};
  std::vector<char> bytes;
  std::uint64_t written = 0;
  bool tooLong = false;
  for (;;) {
    if (interrupted && interrupted()) return {};
    const std::size_t count = synth.Render(source, samples);
    // Only the last block at the size limit is cut: after 524287 full blocks, 4073 of 4096 samples
    // still fit.
    const std::size_t kept =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, kMostSamples - written));
    bytes.clear();
    for (std::size_t i = 0; i < kept; ++i) {
      Put16(bytes, static_cast<std::uint16_t>(ToPcm(samples[i])));
    }
    if (auto done = out.Write(bytes); !done) return done;
    written += kept;
    if (kept < count) tooLong = true;
    // A block that is not full marks the end of the source.
    if (count < kBlock || tooLong) break;
  }
  header = Header(written);
  auto finished = out.WriteAtStart(header);
  if (finished) finished = out.Close();
  if (!finished) return finished;
  std::error_code error;
  // Renamed only once the header is right and the close has succeeded, so a failure up to here
  // leaves an existing file at `path` as it was.
  std::filesystem::rename(partial, path, error);
  if (error) return Error{"cannot write " + path.string() + ": " + error.message()};
  out.Keep();
  if (tooLong) {
    return Error{path.string() +
                 " holds only the first 12 hours of sound, as much as a WAV file can"};
  }
  return {};
}

}  // namespace kegel

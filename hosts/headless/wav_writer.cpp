#include "hosts/headless/wav_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace kegel {
namespace {

constexpr std::size_t kHeaderBytes = 44;
constexpr std::size_t kBlock = 4096;
constexpr std::uint64_t kMostSamples = kWavMostSamples;
static_assert(kMostSamples == (0xFFFFFFFFull - kHeaderBytes) / 2);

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
  return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

Result<void> WriteWav(const std::filesystem::path& path, SoundSource& source,
                      const std::function<bool()>& interrupted) {
  const std::filesystem::path partial = path.string() + ".part";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  if (!out) return Error{"cannot write " + partial.string()};
  std::vector<char> header = Header(0);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));

  Synth synth(kWavSampleRate, 1.0);
  std::array<float, kBlock> samples{};
  std::vector<char> bytes;
  std::uint64_t written = 0;
  bool tooLong = false;
  for (;;) {
    if (interrupted && interrupted()) {
      out.close();
      std::error_code error;
      std::filesystem::remove(partial, error);
      return {};
    }
    const std::size_t count = synth.Render(source, samples);
    const std::size_t kept =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, kMostSamples - written));
    bytes.clear();
    for (std::size_t i = 0; i < kept; ++i) {
      Put16(bytes, static_cast<std::uint16_t>(ToPcm(samples[i])));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    written += kept;
    if (kept < count) tooLong = true;
    if (count < kBlock || tooLong) break;
  }
  header = Header(written);
  out.seekp(0);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  out.close();
  std::error_code error;
  if (!out) {
    std::filesystem::remove(partial, error);
    return Error{"cannot write " + partial.string()};
  }
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return Error{"cannot write " + path.string() + ": " + error.message()};
  }
  if (tooLong) {
    return Error{path.string() +
                 " holds only the first 12 hours of sound, as much as a WAV file can"};
  }
  return {};
}

}  // namespace kegel

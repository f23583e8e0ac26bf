// The sound of a headless session as written by --wav, measured as a listener
// would: pitch, length and the purity of the wave.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <optional>

#include "tests/support/test_support.h"

namespace kegel {
namespace {

using testing::MakeTemporaryDirectory;
using testing::RunScript;
using testing::WriteLimit;

constexpr int kRate = 48000;

// Reads count bytes, at most 4, lowest byte first, by starting from the highest: 80 BB 00 00 gives
// 0xBB80, which is 48000. The cast to unsigned char keeps bytes from 0x80 up from being extended
// with sign bits.
std::uint32_t Little(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The samples of a 48000 Hz 16-bit mono WAV file, after checking its header.
std::vector<double> ReadWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_GE(bytes.size(), 44u);
  // EXPECT_GE does not end the function, so a short file has to leave here before the header
  // fields are read.
  if (bytes.size() < 44) return {};
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(Little(bytes, 4, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Little(bytes, 20, 2), 1u);  // PCM
  EXPECT_EQ(Little(bytes, 22, 2), 1u);  // mono
  EXPECT_EQ(Little(bytes, 24, 4), static_cast<std::uint32_t>(kRate));
  EXPECT_EQ(Little(bytes, 34, 2), 16u);
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(Little(bytes, 40, 4), bytes.size() - 44);
  std::vector<double> samples;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    // The narrowing to 16 bits brings the sign back: 0xFFFF becomes -1, not 65535.
    samples.push_back(static_cast<std::int16_t>(Little(bytes, at, 2)));
  }
  return samples;
}

// Runs the service commands with --bare --wav and returns the file's samples.
std::vector<double> Record(const std::string& script) {
  const auto directory = MakeTemporaryDirectory();
  HeadlessOptions options;
  options.bare = true;
  options.wavPath = (directory / "sound.wav").string();
  const auto result = RunScript(script, options);
  EXPECT_EQ(result.status, 0) << result.errors;
  // The samples are read before the directory that holds the file is removed.
  auto samples = ReadWav(options.wavPath);
  std::filesystem::remove_all(directory);
  return samples;
}

// The first sample of a music tick at 48000 Hz.
std::size_t SampleOfTick(std::uint64_t tick) {
  // Rounds up, as a tick seldom falls on a sample: tick 1 lies at 82.39 samples, so its first
  // sample is 83. Counting from tick 0 keeps rounding errors from adding up over several pieces.
  return static_cast<std::size_t>((tick * kCyclesPerMusicTick * kRate + kTimerHz - 1) / kTimerHz);
}

// Sounding samples: how many samples from the first to the last that is not 0.
std::pair<std::size_t, std::size_t> SoundingSpan(const std::vector<double>& samples) {
  // Returns the first sounding position and the one past the last. With nothing but zeros both
  // equal the size, an empty span.
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  std::size_t end = samples.size();
  while (end > first && samples[end - 1] == 0) --end;
  return {first, end};
}

TEST(Wav, AWholeNoteLastsItsTicksAtItsPitch) {
  const auto samples = Record("play MLO4L1D#\n");
  // 1165 ticks of 2048 / 1193182 s are 95982.42 samples.
  const double exact = 1165.0 * kCyclesPerMusicTick * kRate / kTimerHz;
  const auto [first, end] = SoundingSpan(samples);
  EXPECT_EQ(first, 0u);
  EXPECT_NEAR(static_cast<double>(end), exact, 1.0);
  EXPECT_EQ(samples.size(), end);
  // The pitch from the rising zero crossings of the steady part.
  std::vector<double> crossings;
  for (std::size_t i = 1000; i + 1 < end - 1000; ++i) {
    if (samples[i] < 0 && samples[i + 1] >= 0) {
      // Places the crossing between the two samples on a straight line: -3 followed by 1 crosses
      // 0.75 of a sample after i. The signs differ, so the divisor is not 0.
      crossings.push_back(static_cast<double>(i) + samples[i] / (samples[i] - samples[i + 1]));
    }
  }
  ASSERT_GT(crossings.size(), 2000u);
  // N crossings enclose N - 1 whole periods.
  const double hertz =
      static_cast<double>(crossings.size() - 1) * kRate / (crossings.back() - crossings.front());
  EXPECT_NEAR(hertz, 1254.66, 0.5);
}

TEST(Wav, SoundSitsWhereVirtualTimePutItAndTheQueuePlaysOutAtTheEnd) {
  // The pause waits until 10 of its 116 ticks are left, the tone follows it
  // without a gap, and the session's end lets the last pause play out.
  const auto samples = Record("play P10\ntone 1000 1\nplay MBP64\nquit\n");
  // The 166 ticks are the first pause of 116, the tone of 32 and the last pause of 18, so the file
  // must also hold the silence after the tone.
  ASSERT_EQ(samples.size(), SampleOfTick(116 + 32 + 18));
  const auto [first, end] = SoundingSpan(samples);
  EXPECT_EQ(first, SampleOfTick(116));
  EXPECT_EQ(end, SampleOfTick(116 + 32));
}

TEST(Wav, AFileThatCannotBeWrittenIsReported) {
  const auto directory = MakeTemporaryDirectory();
  HeadlessOptions options;
  options.bare = true;
  options.wavPath = (directory / "missing" / "sound.wav").string();
  const auto result = RunScript("tone 440 1\n", options);
  // The command itself still succeeds; the failure shows only in the exit status and the error
  // text.
  EXPECT_EQ(result.lines, std::vector<std::string>{"ok"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("cannot write"), std::string::npos) << result.errors;
  EXPECT_TRUE(std::filesystem::is_empty(directory));
  std::filesystem::remove_all(directory);
}

TEST(Wav, AFailedWriteSaysWhyAndLeavesNoFile) {
  struct Case {
    const char* what;
    std::uint64_t limit;  // on the size of the files written, 0: none
    std::string path;
    std::string why;
  };
  const auto directory = MakeTemporaryDirectory();
  const Case cases[] = {
      {"a missing directory", 0, (directory / "missing" / "sound.wav").string(),
       "cannot write " + (directory / "missing" / "sound.wav.part").string() +
           ": No such file or directory"},
      {"a disk that fills up", 4096, (directory / "sound.wav").string(),
       "cannot write " + (directory / "sound.wav.part").string() + ": File too large"},
  };
  for (const Case& c : cases) {
    HeadlessOptions options;
    options.bare = true;
    options.wavPath = c.path;
    // The limit lives only as long as this lambda, so it is lifted before the checks run. The data
    // goes to a .part name first, which is why the messages name that path and why the directory
    // must be empty afterwards.
    const auto result = [&] {
      std::optional<WriteLimit> full;
      if (c.limit != 0) full.emplace(c.limit);
      return RunScript("tone 440 18\n", options);
    }();
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(result.errors, "kegelrace: " + c.why + "\n") << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(directory)) << c.what;
  }
  std::filesystem::remove_all(directory);
}

// Transforms in place, without scaling, by the radix-2 method; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& data) {
  const std::size_t n = data.size();
  // Puts the data in bit-reversed order. j counts along with i but carries from the top bit down:
  // for n = 8 it runs 4, 2, 6, 1. Swapping only when i < j exchanges a pair once instead of twice.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> turn =
        std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
    for (std::size_t start = 0; start < n; start += length) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < length / 2; ++k) {
        const auto odd = data[start + k + length / 2] * w;
        // The upper half is written first because it needs the old value of the lower one.
        data[start + k + length / 2] = data[start + k] - odd;
        data[start + k] += odd;
        w *= turn;
      }
    }
  }
}

TEST(Wav, EverythingButTheHarmonicsIsFortyDecibelsDown) {
  constexpr std::size_t kSize = 32768;
  constexpr double kBin = static_cast<double>(kRate) / kSize;
  for (const int hertz : {37, 110, 440, 1255, 2000, 5000}) {
    const auto samples = Record("tone " + std::to_string(hertz) + " 20\n");
    ASSERT_GT(samples.size(), 10000 + kSize);
    // A four-term Blackman-Harris window keeps the leakage below -90 dB.
    std::vector<std::complex<double>> spectrum(kSize);
    // Starts 10000 samples in, to measure the steady tone and not its beginning.
    for (std::size_t i = 0; i < kSize; ++i) {
      const double x = 2 * std::numbers::pi * static_cast<double>(i) / (kSize - 1);
      const double window =
          0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
      spectrum[i] = samples[10000 + i] * window;
    }
    Fft(spectrum);
    // The divisor is a whole number, so the real pitch differs from the one asked for: 5000 Hz
    // gives 1193182 / 238, about 5013.4 Hz.
    const double pitch = static_cast<double>(kTimerHz) / (kTimerHz / static_cast<unsigned>(hertz));
    const auto fundamentalBin = static_cast<std::size_t>(std::lround(pitch / kBin));
    double fundamental = 0;
    // The pitch rarely falls on the middle of a bin, so the highest of seven bins is taken as its
    // strength.
    for (std::size_t k = fundamentalBin - 3; k <= fundamentalBin + 3; ++k) {
      fundamental = std::max(fundamental, std::abs(spectrum[k]));
    }
    double worst = -300;
    for (std::size_t k = 0; k < kSize / 2; ++k) {
      const double frequency = static_cast<double>(k) * kBin;
      // Below half the pitch the nearest harmonic would be number 0; raising it to 1 makes a
      // constant offset count as an impurity too.
      const double harmonic = std::max(1.0, std::round(frequency / pitch));
      if (std::abs(frequency - harmonic * pitch) <= 6 * kBin) continue;
      // The small term keeps the logarithm finite: an empty bin gives -300 dB, the value worst
      // starts from.
      worst = std::max(worst, 20 * std::log10(std::abs(spectrum[k]) / fundamental + 1e-15));
    }
    EXPECT_LE(worst, -40) << hertz << " Hz";
    RecordProperty("worst_db_" + std::to_string(hertz), std::to_string(worst));
  }
}

}  // namespace
}  // namespace kegel

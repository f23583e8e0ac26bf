#include "hostkit/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace kegel {
namespace {

// One period of each table; a power of two, so the phase's top bits index it.
constexpr std::uint32_t kTableBits = 11;
constexpr std::size_t kTableSize = std::size_t{1} << kTableBits;
constexpr std::uint32_t kFractionBits = 32 - kTableBits;
constexpr float kFractionScale = 1.0f / static_cast<float>(1u << kFractionBits);
// The tables' highest harmonic; enough for every tone the speaker can make to
// reach the band limit from about 40 Hz up.
constexpr std::uint32_t kMostHarmonics = 511;
// Peak of a plain square wave at full volume, leaving room for the overshoot
// of a band-limited edge.
constexpr double kLevel = 0.25;
constexpr double kRampSeconds = 0.001;
constexpr double kHighestBand = 20000;
// A sample lasts kTimerHz units of 1 / (1193182 * rate) seconds.
constexpr std::uint64_t kUnitsPerSample = kTimerHz;
// Longer pieces are played in runs of this many ticks, so no sum overflows.
constexpr std::uint64_t kLongestRun = std::uint64_t{1} << 32;
constexpr std::size_t kNoSilence = static_cast<std::size_t>(-1);

// The odd harmonic counts of the tables: every one up to 21, then about six
// tables per octave, so a tone loses at most about a tenth of its upper band.
std::vector<std::uint32_t> HarmonicLevels() {
  std::vector<std::uint32_t> levels;
  for (std::uint32_t h = 1; h <= kMostHarmonics;) {
    levels.push_back(h);
    const auto next = static_cast<std::uint32_t>(std::lround(h * 1.12)) | 1u;
    h = std::max(h + 2, next);
  }
  return levels;
}

}  // namespace

Synth::Synth(int sampleRate, double volume)
    : sampleRate_(sampleRate),
      level_(static_cast<float>(kLevel * std::clamp(volume, 0.0, 1.0))),
      rampStep_(static_cast<float>(1.0 / std::ceil(kRampSeconds * sampleRate))),
      unitsPerTick_(std::uint64_t{kCyclesPerMusicTick} * static_cast<std::uint64_t>(sampleRate)),
      bandLimit_(std::min(0.45 * sampleRate, kHighestBand)),
      harmonics_(HarmonicLevels()) {
  if (!PlaysAt(sampleRate)) {
    throw std::invalid_argument("sample rate " + std::to_string(sampleRate) + " is not supported");
  }
  // The Fourier series of a square wave of amplitude 1, summed one table at a
  // time; each table has one guard point so interpolation needs no wrap.
  std::vector<double> sine(kTableSize);
  for (std::size_t n = 0; n < kTableSize; ++n) {
    sine[n] = std::sin(2 * std::numbers::pi * static_cast<double>(n) / kTableSize);
  }
  std::vector<double> sum(kTableSize, 0.0);
  tables_.reserve(harmonics_.size() * (kTableSize + 1));
  std::uint32_t next = 1;
  for (const std::uint32_t level : harmonics_) {
    for (std::uint32_t k = next; k <= level; k += 2) {
      const double weight = 4 / (std::numbers::pi * k);
      for (std::size_t n = 0; n < kTableSize; ++n) sum[n] += weight * sine[(k * n) % kTableSize];
    }
    next = level + 2;
    for (const double value : sum) tables_.push_back(static_cast<float>(value));
    tables_.push_back(static_cast<float>(sum[0]));
  }
}

Synth::Voice Synth::VoiceFor(std::uint16_t divisor) const {
  const double frequency = static_cast<double>(kTimerHz) / divisor;
  const double room = bandLimit_ / frequency;
  const auto above = std::upper_bound(harmonics_.begin(), harmonics_.end(), room);
  if (above == harmonics_.begin()) return {};
  const auto level = static_cast<std::size_t>(above - harmonics_.begin() - 1);
  const auto step =
      static_cast<std::uint32_t>(std::llround(frequency / sampleRate_ * 4294967296.0));
  return {tables_.data() + level * (kTableSize + 1), step};
}

void Synth::RenderSilence(std::span<float> out) {
  if (out.empty()) return;
  std::fill(out.begin(), out.end(), 0.0f);
  gain_ = 0;
  fromSilence_ = true;
}

void Synth::RenderTone(std::uint16_t divisor, std::span<float> out, std::size_t untilSilence) {
  const Voice voice = VoiceFor(divisor);
  if (fromSilence_) {
    // Sound after silence starts half a sample past the wave's rising zero
    // crossing, so its first sample is already part of it.
    phase_ = voice.step / 2;
    fromSilence_ = false;
  }
  float gain = gain_;
  for (std::size_t i = 0; i < out.size(); ++i) {
    gain = std::min(gain + rampStep_, 1.0f);
    if (untilSilence != kNoSilence) {
      gain = std::min(gain, static_cast<float>(untilSilence - i) * rampStep_);
    }
    float value = 0;
    if (voice.table != nullptr) {
      const std::uint32_t index = phase_ >> kFractionBits;
      const float fraction =
          static_cast<float>(phase_ & ((1u << kFractionBits) - 1)) * kFractionScale;
      const float low = voice.table[index];
      value = low + fraction * (voice.table[index + 1] - low);
    }
    out[i] = value * gain * level_;
    phase_ += voice.step;
  }
  gain_ = gain;
}

std::size_t Synth::Render(SoundSource& source, std::span<float> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ToneQueue::Segment segment = source.Current();
    if (segment.ticks == 0) {
      // Nothing to play: the tick clock stops and starts afresh with the next
      // piece, which then sounds from the next sample on.
      tickUnits_ = 0;
      RenderSilence(out.subspan(done));
      return done;
    }
    const std::uint64_t ticks = std::min(segment.ticks, kLongestRun);
    const std::uint64_t samples =
        (ticks * unitsPerTick_ - tickUnits_ + kUnitsPerSample - 1) / kUnitsPerSample;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(samples, out.size() - done));
    const std::span<float> part = out.subspan(done, count);
    if (segment.divisor == 0) {
      RenderSilence(part);
    } else {
      const bool silenceFollows = source.Following() == 0 && segment.ticks == ticks;
      RenderTone(segment.divisor, part,
                 silenceFollows ? static_cast<std::size_t>(samples) : kNoSilence);
    }
    tickUnits_ += count * kUnitsPerSample;
    source.Advance(tickUnits_ / unitsPerTick_);
    tickUnits_ %= unitsPerTick_;
    done += count;
  }
  return done;
}

}  // namespace kegel

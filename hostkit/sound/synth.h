#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/sound/tone_queue.h"

namespace kegel {

// Where the synth takes what it plays from: pieces of one pitch each, in music
// ticks.  The live tone queue is one; a recording of a session is another.
class SoundSource {
 public:
  virtual ~SoundSource() = default;
  // What sounds now; no ticks when nothing is left to play (yet).
  virtual ToneQueue::Segment Current() = 0;
  // The divisor that sounds after the current piece (0 for silence).
  virtual std::uint16_t Following() = 0;
  // Moves on by `ticks` music ticks (at most what Current() gave).
  virtual void Advance(std::uint64_t ticks) = 0;
};

// The live tone queue as a source: the synth is its consumer.
class QueueSource final : public SoundSource {
 public:
  explicit QueueSource(ToneQueue& queue) : queue_(queue) {}
  ToneQueue::Segment Current() override { return queue_.Current(); }
  std::uint16_t Following() override { return queue_.Following(); }
  void Advance(std::uint64_t ticks) override { queue_.Advance(ticks); }

 private:
  ToneQueue& queue_;
};

// Turns the speaker's pieces into samples: a square wave of 1193182 / divisor
// Hz, band-limited by playing it from tables that hold only the harmonics below
// the band limit of the sample rate, so high tones do not fold back as noise.
// The phase runs on across back-to-back tones; a ramp of about a millisecond
// is made only where sound starts from silence or stops into it.  Sample
// positions are kept against the music tick with an exact integer remainder,
// so any number of ticks lasts the same number of samples, to the sample.
//
// Render never allocates or locks: it may run in an audio callback.
class Synth {
 public:
  // `volume` scales the loudness, 0 (silent) to 1 (full).
  // A rate that PlaysAt says no to is a caller's mistake (invalid_argument).
  Synth(int sampleRate, double volume);
  // Whether a synth can play at `sampleRate` (8000 to 384000 Hz).
  static bool PlaysAt(int sampleRate) { return sampleRate >= 8000 && sampleRate <= 384000; }

  int SampleRate() const { return sampleRate_; }

  // Fills `out` with samples from `source`, consuming as many ticks as they
  // cover.  Returns how many samples came from the source before it had
  // nothing left; the rest of `out` is silence.
  std::size_t Render(SoundSource& source, std::span<float> out);

 private:
  struct Voice {
    const float* table = nullptr;  // nullptr: the pitch is above the band limit
    std::uint32_t step = 0;        // phase increment per sample
  };
  Voice VoiceFor(std::uint16_t divisor) const;
  // `untilSilence`: samples until the sound stops into silence, or none.
  void RenderTone(std::uint16_t divisor, std::span<float> out, std::size_t untilSilence);
  void RenderSilence(std::span<float> out);

  int sampleRate_;
  float level_;
  float rampStep_;
  std::uint64_t unitsPerTick_;   // a music tick in units of 1 / (1193182 * rate) s
  double bandLimit_;             // Hz; no harmonic at or above it is played
  std::uint64_t tickUnits_ = 0;  // how far the current sample is into its tick
  std::uint32_t phase_ = 0;      // 2^32 per period
  float gain_ = 0;
  bool fromSilence_ = true;
  std::vector<std::uint32_t> harmonics_;  // the highest harmonic of each table
  std::vector<float> tables_;
};

}  // namespace kegel

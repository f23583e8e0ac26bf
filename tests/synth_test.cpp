/*
 * Checks the synth by rendering whole sequences of tones to samples and measuring the result: its
 * length, phase, loudness and silence. Tones reach the synth either from a live queue or from the
 * playback of a recorded timeline, and both have to give the same samples. The expected places of
 * tone boundaries are worked out by SampleOfTick, on which most of the measurements rest.
 */
#include "hostkit/sound/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "hostkit/sound/sound_timeline.h"

namespace kegel {
namespace {

// Renders everything the source holds, in blocks of `block` samples.
std::vector<float> RenderAll(SoundSource& source, std::size_t block, int rate = 48000,
                             double volume = 1) {
  // One synth renders all the blocks, so its phase and position carry over from one to the next.
  Synth synth(rate, volume);
  std::vector<float> samples;
  std::vector<float> buffer(block);
  for (;;) {
    const std::size_t count = synth.Render(source, buffer);
    samples.insert(samples.end(), buffer.begin(), buffer.begin() + static_cast<long>(count));
    // A block that is not filled marks the end. When the sound fills its last block exactly, one
    // more call that returns 0 ends the loop.
    if (count < block) return samples;
  }
}

std::vector<float> RenderEntries(const std::vector<ToneEntry>& entries, std::size_t block = 512,
                                 int rate = 48000, double volume = 1) {
  ToneQueue queue;
  for (const ToneEntry& entry : entries) queue.Push(entry);
  QueueSource source(queue);
  return RenderAll(source, block, rate, volume);
}

// The first sample of the given tick, as the synth places tick boundaries.
std::size_t SampleOfTick(std::uint64_t tick, int rate = 48000) {
  const std::uint64_t units = tick * kCyclesPerMusicTick * static_cast<std::uint64_t>(rate);
  // Rounds up to the first sample that is not before the tick: 10 units on a clock of 4 would give
  // (10 + 3) / 4 = 3. Whole numbers keep long sounds free of rounding drift.
  return static_cast<std::size_t>((units + kTimerHz - 1) / kTimerHz);
}

float Peak(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  float peak = 0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

TEST(Synth, AnyNumberOfTicksLastsItsExactNumberOfSamples) {
  // About a minute of short tones, silences and pauses of uneven lengths.
  SoundTimeline timeline;
  // A divisor of 0 is silence, and 20 is a pitch too high to sound, which must still take its
  // time.
  const std::uint16_t divisors[] = {951, 0, 1193, 2711, 99, 0, 18078, 20};
  for (int i = 0; i < 5000; ++i) {
    // With 8 divisors and 13 lengths, a pair comes back only after 104 steps. The lengths add up
    // to 34980 ticks.
    timeline.Played(divisors[i % 8], static_cast<std::uint64_t>(i % 13 + 1));
  }
  ASSERT_GT(timeline.Ticks() * kCyclesPerMusicTick / kTimerHz, 59u);
  for (const int rate : {48000, 44100, 22050, 96000}) {
    for (const std::size_t block : {std::size_t{512}, std::size_t{4096}}) {
      SoundTimeline::Playback playback(timeline);
      EXPECT_EQ(RenderAll(playback, block, rate).size(), SampleOfTick(timeline.Ticks(), rate))
          << rate << " Hz in blocks of " << block;
    }
  }
}

TEST(Synth, TheQueueAndItsRecordingSoundTheSameInAnyBlocks) {
  // Each entry is a divisor, the ticks it sounds and the ticks of pause after it.
  const std::vector<ToneEntry> entries = {
      {951, 40, 5},  {951, 3, 0},  {1193, 20, 0}, {1193, 20, 0},  {0, 7, 0},
      {2711, 2, 0},  {99, 30, 10}, {20, 5, 0},    {18078, 60, 0}, {0, 3, 0},
      {8709, 32, 0}, {8000, 1, 0}, {7000, 1, 0},  {6000, 1, 0},   {596, 50, 2}};
  const std::vector<float> live = RenderEntries(entries);
  ToneQueue queue;
  for (const ToneEntry& entry : entries) queue.Push(entry);
  SoundTimeline timeline;
  // Draining the queue in one go writes all it held into the timeline; `live` was rendered from a
  // queue of its own.
  queue.Advance(queue.TicksUntilDrained(0), &timeline);
  for (const std::size_t block : {std::size_t{1}, std::size_t{97}, std::size_t{4096}}) {
    SoundTimeline::Playback playback(timeline);
    // The samples are compared exactly, without a tolerance, so the block size must not touch even
    // the last bit.
    EXPECT_EQ(RenderAll(playback, block), live) << "blocks of " << block;
  }
}

// Where the rendered wave rises through zero, in samples, between samples.
std::vector<double> RisingCrossings(const std::vector<float>& samples, std::size_t from,
                                    std::size_t to) {
  std::vector<double> crossings;
  for (std::size_t i = from; i + 1 < to; ++i) {
    if (samples[i] < 0 && samples[i + 1] >= 0) {
      // A straight line between the two samples gives the crossing: from -0.1 to 0.3 it lies -0.1
      // / -0.4 = 0.25 of a sample after i.
      crossings.push_back(static_cast<double>(i) + samples[i] / (samples[i] - samples[i + 1]));
    }
  }
  return crossings;
}

TEST(Synth, BackToBackTonesGoOnWithoutAJumpInPhaseOrLoudness) {
  // Split in two, a tone sounds exactly as the whole.
  EXPECT_EQ(RenderEntries({{1193, 50, 0}, {1193, 50, 0}}), RenderEntries({{1193, 100, 0}}));

  // Periods in samples: about 38.26 for 951 and 47.99 for 1193.
  const double periodA = 48000.0 * 951 / kTimerHz;
  const double periodB = 48000.0 * 1193 / kTimerHz;
  const std::vector<float> samples = RenderEntries({{951, 40, 0}, {1193, 40, 0}});
  const std::size_t boundary = SampleOfTick(40);
  // 100 samples hold at least two periods of either tone, so each side of the boundary has a
  // crossing to find.
  const auto before = RisingCrossings(samples, boundary - 100, boundary);
  const auto after = RisingCrossings(samples, boundary, boundary + 100);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  // The periods elapsed from the last crossing of the first tone to the first
  // of the second make a whole number when the phase runs on.
  const double periods = (static_cast<double>(boundary) - before.back()) / periodA +
                         (after.front() - static_cast<double>(boundary)) / periodB;
  // The small tolerance leaves room for the straight-line estimate of the crossings.
  EXPECT_NEAR(periods, std::round(periods), 0.02);
  // Every half period keeps the full level: no ramp between the tones.
  for (std::size_t from = 100; from + 20 < SampleOfTick(80) - 100; from += 20) {
    // The first and last 100 samples are left out because the sound ramps in and out there.
    EXPECT_GT(Peak(samples, from, from + 20), 0.2f) << from;
  }
}

TEST(Synth, RampsOnlyIntoAndOutOfSilence) {
  const std::vector<float> samples = RenderEntries({{1193, 20, 20}, {1193, 20, 0}});
  // One millisecond at 48000 samples a second.
  const std::size_t ramp = 48;
  const std::size_t stop = SampleOfTick(20);
  const std::size_t again = SampleOfTick(40);
  const std::size_t end = SampleOfTick(60);
  ASSERT_EQ(samples.size(), end);
  EXPECT_LT(Peak(samples, 0, ramp / 2), 0.15f);
  EXPECT_GT(Peak(samples, ramp, 2 * ramp), 0.2f);
  EXPECT_GT(Peak(samples, stop - 2 * ramp, stop - ramp), 0.2f);
  EXPECT_LT(Peak(samples, stop - ramp / 2, stop), 0.15f);
  // The ramp lasts up to the very last sample of the tone, which is not yet zero; from the next
  // one on the silence is exact.
  EXPECT_GT(Peak(samples, stop - 1, stop), 0.0f);
  EXPECT_EQ(Peak(samples, stop, again), 0.0f);
  // The second tone is heard from its first sample, still quiet.
  EXPECT_GT(Peak(samples, again, again + 1), 0.0f);
  EXPECT_LT(Peak(samples, again, again + ramp / 2), 0.15f);
  EXPECT_LT(Peak(samples, end - ramp / 2, end), 0.15f);
}

TEST(Synth, VolumeScalesAndPitchesAboveTheBandAreSilent) {
  const std::vector<float> full = RenderEntries({{1193, 30, 0}});
  const std::vector<float> half = RenderEntries({{1193, 30, 0}}, 512, 48000, 0.5);
  ASSERT_EQ(full.size(), half.size());
  for (std::size_t i = 0; i < full.size(); ++i) ASSERT_FLOAT_EQ(half[i], full[i] / 2) << i;
  EXPECT_EQ(Peak(RenderEntries({{1193, 30, 0}}, 512, 48000, 0), 0, full.size()), 0.0f);
  // 1193182 / 20 Hz is far above what 48000 samples a second can hold.
  const std::vector<float> above = RenderEntries({{20, 30, 0}});
  // A tone that cannot be heard still takes as many samples as one that can.
  EXPECT_EQ(above.size(), full.size());
  EXPECT_EQ(Peak(above, 0, above.size()), 0.0f);
}

}  // namespace
}  // namespace kegel

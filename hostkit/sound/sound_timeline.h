#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostkit/sound/synth.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// What the speaker played, in order, as pieces of one pitch each (silence
// included), so it can be played again through the synth afterwards.  Pieces
// of the same pitch that follow each other are joined: a long session costs a
// few bytes per change of pitch.
class SoundTimeline final : public PlayedSink {
 public:
  void Played(std::uint16_t divisor, std::uint64_t ticks) override;

  std::uint64_t Ticks() const { return ticks_; }

  // Plays the recording from its start; the timeline must outlive it.
  class Playback final : public SoundSource {
   public:
    explicit Playback(const SoundTimeline& timeline) : timeline_(timeline) {}
    ToneQueue::Segment Current() override;
    std::uint16_t Following() override;
    void Advance(std::uint64_t ticks) override;

   private:
    const SoundTimeline& timeline_;
    std::size_t piece_ = 0;
    std::uint64_t done_ = 0;  // ticks played of the current piece
  };

 private:
  struct Piece {
    std::uint64_t ticks;
    std::uint16_t divisor;
  };
  std::vector<Piece> pieces_;
  std::uint64_t ticks_ = 0;
};

}  // namespace kegel

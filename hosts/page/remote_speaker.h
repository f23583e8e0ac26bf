#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "hostkit/sound/synth.h"
#include "hostkit/wire/screen_wire.h"

namespace kegel {

// Plays the sound of a room in its page: the pieces the room's speaker
// played, through the same synth as every other host, placed on the page's
// clock by their music ticks.  Pieces that come while it plays follow on at
// their distance in ticks; after a rest (or when they come too late to keep
// their distance) they start a little ahead of now, so nothing is cut.
class RemoteSpeaker {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr std::int64_t kLeadFrames = 2400;  // 50 ms

  RemoteSpeaker();

  void Take(const SoundMessage& sound, double seconds);
  // Plays everything due at `seconds`, and a little beyond with the output on.
  void Pump(double seconds);
  void SetOutput(bool on) { output_ = on; }

 private:
  class Pieces final : public SoundSource {
   public:
    ToneQueue::Segment Current() override;
    std::uint16_t Following() override;
    void Advance(std::uint64_t ticks) override;
    std::deque<SoundPiece> queue;
  };
  static std::int64_t FrameAt(double seconds);
  void RenderUntil(std::int64_t frame);

  Pieces pieces_;
  Synth synth_;
  bool busy_ = false;
  bool output_ = false;
  std::int64_t rendered_ = 0;    // the frame the next sample plays at
  std::uint64_t queuedEnd_ = 0;  // the music tick where the queued pieces end
  std::array<float, 1024> block_{};
};

}  // namespace kegel

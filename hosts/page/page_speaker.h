#pragma once

#include <array>
#include <cstdint>

#include "hostkit/sound/synth.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// The consumer of the tone queue in the page.  The page's thread runs the
// program and everything else, so there is no audio callback to pull samples:
// the queue is played against the page's steady clock instead.  Whenever it is
// pumped (at every wait of the program, and from a timer of the page while the
// queue is busy) it renders the samples up to now, through the same synth as
// every other host, and with the audio output on a little beyond now, so the
// output never runs dry between two pumps; those samples go to the page.
// Without the output the queue is consumed at the same pace and the samples
// are dropped, so the game keeps its timing with or without sound.
class PageSpeaker {
 public:
  static constexpr int kSampleRate = 48000;
  // How far ahead of the clock the samples are made while the output is on.
  static constexpr std::int64_t kLeadFrames = 2400;  // 50 ms

  explicit PageSpeaker(ToneQueue& queue);

  // The producer has queued an entry at `seconds` (page clock).  An idle
  // speaker starts from there, at the next pump.
  void Queued(double seconds);
  // Plays everything due at `seconds`.
  void Pump(double seconds);
  // The audio output is running (samples go to the page) or not.
  void SetOutput(bool on) { output_ = on; }

 private:
  static std::int64_t FrameAt(double seconds);
  void RenderUntil(std::int64_t frame);

  ToneQueue& queue_;
  QueueSource source_;
  Synth synth_;
  bool busy_ = false;
  bool output_ = false;
  std::int64_t rendered_ = 0;  // the frame the next sample plays at
  std::array<float, 1024> block_{};
};

}  // namespace kegel

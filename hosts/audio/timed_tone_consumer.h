#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "pc/sound/tone_queue.h"

namespace kegel {

// Plays the tone queue silently in real time, for a window without an audio
// device: a thread advances the queue by the music ticks that have passed and
// sleeps while nothing is queued.  Ticks are counted from the start of each
// busy stretch, never summed from rounded sleeps, so nothing drifts.  With a
// `speedup` the tones pass that many times as fast (for tests).
class TimedToneConsumer final {
 public:
  explicit TimedToneConsumer(int speedup = 1) : speedup_(speedup) {}
  ~TimedToneConsumer();
  TimedToneConsumer(const TimedToneConsumer&) = delete;
  TimedToneConsumer& operator=(const TimedToneConsumer&) = delete;

  // Begins consuming `queue`, which must stay until Stop returns.
  void Start(ToneQueue& queue);
  // Called after every entry queued, so an idle consumer wakes up.
  void Queued();
  // Stops; the queue is not touched afterwards.
  void Stop();

 private:
  void Run();
  // Plays from now until the queue is idle again; false when stopped.
  bool PlayBusyStretch(std::unique_lock<std::mutex>& lock);

  const int speedup_;
  ToneQueue* queue_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool queued_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kegel

#pragma once

#include "pc/sound/tone_queue.h"

namespace kegel {

// The consumer side of the tone queue in a real-time host: it takes the
// entries out as they sound, so that the game, which waits for room in the
// queue, keeps the pace of its music.  The host starts one before the program
// runs and stops it after the program's thread has ended.
class ToneConsumer {
 public:
  virtual ~ToneConsumer() = default;

  // Begins consuming `queue` in real time; the queue outlives the consumer's
  // use of it (until Stop returns).
  virtual void Start(ToneQueue& queue) = 0;
  // Called by the producer after every entry it queues, so an idle consumer
  // can wake up.  Cheap; never blocks for long.
  virtual void Queued() = 0;
  // Silences the speaker and stops; the queue is not touched afterwards.
  virtual void Stop() = 0;
};

}  // namespace kegel

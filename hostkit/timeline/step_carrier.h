#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "hostkit/time/real_time_pace.h"
#include "hostkit/timeline/sleeper.h"
#include "hostkit/timeline/timeline.h"
#include "pc/machine.h"

namespace kegel {

// Where the hosts that carry out the timeline's steps differ.
struct CarrierOptions {
  // When what the speaker has played goes on to the ears.
  enum class SoundFlush {
    kNever,                 // the host hears it by itself (or nobody listens)
    kWhenTimeStandsStill,   // before each pause and rest (the window's sound)
    kAfterEachPlayedPiece,  // each time virtual time has moved on (a room's pages)
  };

  // kAtOnce: the steps are carried out at once, and nobody comes in between
  // (the headless program); kWatched: virtual time keeps pace with real
  // time, and a person's key ends a pause, or the sound a key wait plays out.
  Pacing pacing = Pacing::kAtOnce;
  SoundFlush soundFlush = SoundFlush::kNever;
  // A poke ends a pause or a rest as a person's key does: the key wait asks
  // the key source again (a seat has gone to or from the computer), without
  // the key the pause was for.
  bool pokeEndsWait = false;
  // A replay is caught up with first, at once and unseen, while the people's
  // keys wait; then the program goes on live (a room restored from its
  // recording).
  bool catchUpFirst = false;
  // Closing the host while the program rests gives the recording its end
  // line, where a replay will find it again.
  bool endLineWhenClosedAtRest = false;
  // How many times as fast as real time virtual time runs (kWatched).
  int speedup = 1;
  // A key wait plays out its sound in steps this long (kWatched).
  std::uint64_t keyEndsTicks = RealTimePace::kKeyEndsTicks;
};

// What a host does at the turns of its carrier.
class CarriedHost {
 public:
  virtual ~CarriedHost() = default;
  // Throws what ends the program once the host has been closed.
  [[noreturn]] virtual void Closed() = 0;
  // What the speaker has played so far goes on to the ears.
  virtual void FlushSound() {}
  // The program has come to rest at a key wait (kAtOnce: the host's owner
  // takes over until a key is queued).
  virtual void Resting() {}
  // The replay caught up with: the program runs live from here.
  virtual void GoneLive() {}
  // kAtOnce: how far a play towards `until` may go now.
  virtual std::uint64_t MayPlayTo(std::uint64_t until) { return until; }
  // The session is to end at once (the timeline's interruption).
  virtual void Interrupted() { Closed(); }
};

// Carries out the timeline's steps of each wait of the program until the
// wait is over, for the hosts of virtual time: at once for the headless
// program; with sleeps that keep pace with real time for the hosts that
// people watch (the window while it records or replays, a room), whose
// people's keys come from other threads.  While the program waits for a key
// with nothing to play, virtual time stands still.
class StepCarrier {
 public:
  // `sleeper` (the real one when null) outlives the carrier.
  StepCarrier(double clockSeconds, CarrierOptions options, CarriedHost& host,
              Sleeper* sleeper = nullptr);
  StepCarrier(const StepCarrier&) = delete;
  StepCarrier& operator=(const StepCarrier&) = delete;

  Timeline& Line() { return timeline_; }
  const Timeline& Line() const { return timeline_; }
  // Once the timeline is attached to the machine: the recording and replay,
  // and the program starts.
  void Start(Timeline::Feeds feeds);

  void WaitTicks(std::uint64_t ticks) { Carry(timeline_.WaitTicks(ticks)); }
  void WaitFrame() { Carry(timeline_.WaitFrame()); }
  void WaitForKey() { Carry(timeline_.WaitForKey()); }
  // On the program's thread: the program has ended.
  void ProgramEnded();
  // Whether the program runs live (not catching up with a replay).
  bool Live() const { return live_; }

  // From any thread: a person's key.
  void PushKey(std::string key);
  // From any thread: wakes a pause or rest where `pokeEndsWait`.
  void Poke();
  // From any thread: every wait, present and future, ends with
  // CarriedHost::Closed.
  void Close();

 private:
  void Carry(TimelineStep step);
  // Carries out a kPlay step; where people watch, the keys they pressed
  // meanwhile go to the timeline.
  void Play(const TimelineStep& step);
  void PlayAtOnce(std::uint64_t cycle);
  // Plays on to `cycle`, sleeping until real time has caught up (not while
  // catching up); with `keyEnds`, a person's key stops it at the next step.
  void PlayWatched(std::uint64_t cycle, bool keyEnds);
  // Waits for a person's key (or a poke), at most `pause` of real time (for
  // ever without); true when one came.  Virtual time stands still meanwhile.
  bool WaitForPerson(std::optional<std::chrono::nanoseconds> pause);
  void Rest();
  // The people's keys go to the timeline, once the program is live.
  void TakePeoplesKeys();
  void GoLive();
  void FlushSoundWhen(CarrierOptions::SoundFlush when);
  void ThrowIfClosed() const;

  const CarrierOptions options_;
  CarriedHost& host_;
  std::unique_ptr<Sleeper> ownSleeper_;
  Sleeper& sleeper_;
  Timeline timeline_;
  RealTimePace pace_;
  bool live_ = true;  // written under mutex_, on the program's thread

  std::mutex mutex_;
  std::deque<std::string> peoplesKeys_;  // under mutex_
  bool poked_ = false;                   // under mutex_
  bool closed_ = false;                  // under mutex_
};

}  // namespace kegel

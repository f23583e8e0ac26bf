#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "hostkit/input/key_source.h"
#include "hostkit/replay/replay_feed.h"
#include "hostkit/time/virtual_clock.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// The host of virtual time: time passes only while the program waits, and
// exactly as far as the wait needs, counted in cycles of the PC timer.  Drawing
// and computing take no time, so the same keys always give the same run.  The
// program runs on the calling thread; when it can go no further by itself the
// host hands control to its owner (the control protocol, or a test).
class VirtualTimeHost final : public Host {
 public:
  // Why the program cannot go on by itself.
  enum class Stop {
    kKeyWait,      // a key wait with no key queued, and the tone queue has played out
    kTimeLimit,    // the time limit has been reached
    kInterrupted,  // the session is to end at once
  };

  // Reports go to `reports`, one line each; the time of day is
  // `clockSeconds` (since midnight) at virtual time 0.
  explicit VirtualTimeHost(std::ostream& reports, double clockSeconds = 0);

  // The machine's keyboard, which a key wait looks at, and its speaker, which
  // passing time plays; set once, before the program starts.
  void Attach(Keyboard& keys, ToneQueue& speaker) {
    keys_ = &keys;
    speaker_ = &speaker;
  }
  // Called at every stop.  It returns once the program may go on (a key has
  // been queued, or a new time limit set) or throws to end the program.
  void OnStop(std::function<void(Stop)> handler) { stopped_ = std::move(handler); }
  // Called at every display frame with the number of frames so far.
  void OnFrame(std::function<void(int)> listener) { frameListener_ = std::move(listener); }
  // Asked as time passes; once it is true, the program stops (kInterrupted).
  void SetInterruption(std::function<bool()> interrupted) { interrupted_ = std::move(interrupted); }
  // Everything the speaker plays also goes to `sink` (nothing when null).
  void SetPlayedSink(PlayedSink* sink) { playedSink_ = sink; }
  // A player besides the owner, asked at a key wait before the host stops
  // there: its key is queued at once.
  void SetKeySource(KeySource* source) { keySource_ = source; }
  // The most keys the key source may give at one instant of virtual time: a
  // source that answers without end (keys the program passes over) would
  // otherwise hold the program at that instant for ever.  Beyond it the key
  // wait waits for the people.
  static constexpr int kMostAnswersAtOneInstant = 1000;
  // A recording whose keys the host queues, each at the end of the first
  // wait that reaches its time; `rested` is called where the program rests (a
  // key wait with nothing to take) so the replay can be checked there.
  void SetReplay(ReplayFeed* replay, std::function<void()> rested) {
    replay_ = replay;
    rested_ = std::move(rested);
  }
  // The program may run until `seconds` of virtual time from now have passed;
  // without a limit it runs until it stops at a key wait.
  void LimitTime(double seconds);

  // The virtual time in PC timer cycles.
  std::uint64_t Cycles() const { return clock_.Now(); }
  // The display frames waited for so far.
  int Frames() const { return frames_; }
  // The program rests at a key wait with nothing to take (the owner has it).
  bool Resting() const { return resting_; }

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override;
  void Report(const std::string& sentence) override;

 private:
  void AdvanceTo(std::uint64_t cycle);
  // Counts an answer of the key source at this instant; false once it has
  // given as many as it may.
  bool MayAnswerNow();
  void Stopped(Stop why);

  std::ostream& reports_;
  VirtualClock clock_;
  Keyboard* keys_ = nullptr;
  ToneQueue* speaker_ = nullptr;
  std::function<void(Stop)> stopped_;
  std::function<void(int)> frameListener_;
  std::function<bool()> interrupted_;
  PlayedSink* playedSink_ = nullptr;
  KeySource* keySource_ = nullptr;
  // The instant of the key source's last answers and how many it gave there.
  std::uint64_t answeredAt_ = 0;
  int answersThere_ = 0;
  ReplayFeed* replay_ = nullptr;
  std::function<void()> rested_;
  std::optional<std::uint64_t> deadline_;
  int frames_ = 0;
  bool resting_ = false;
};

}  // namespace kegel

#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "hostkit/input/key_source.h"
#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "hostkit/time/virtual_clock.h"
#include "pc/machine.h"

namespace kegel {

// What a host of virtual time does next in a wait of the program.
struct TimelineStep {
  enum class Kind {
    kReturn,  // the wait is over: return to the program
    // Let virtual time run on to `until` (Timeline::PlayTo), the tone queue
    // playing as it passes; then Played().  Where `keyEnds`, a person's key
    // may end it early.
    kPlay,
    // Virtual time stands still for `pause` of the program's time, in which a
    // person's key comes first; then Paused().
    kPause,
    // The program rests at a key wait with nothing to take and nothing to
    // play: it waits for a person's key, or for whoever owns the host.
    kRest,
    // The session is to end at once (Timeline::SetInterruption).
    kStop,
  };
  Kind kind = Kind::kReturn;
  std::uint64_t until = 0;
  bool keyEnds = false;
  std::chrono::nanoseconds pause{0};
  bool operator==(const TimelineStep&) const = default;
};

// Whether people watch the replay of a recording as it plays.
enum class Pacing {
  // Nobody watches: every replayed key whose time has come is queued at the
  // end of each wait (the headless program).
  kAtOnce,
  // People watch: a replayed key that the program waits for comes after the
  // pause a person would take, one key at a time (the window, a room).
  kWatched,
};

// The program's virtual time and the rule for every wait on it, for each
// host that runs the program on virtual time: the headless program carries
// the steps out at once, the window with sleeps that keep pace with real
// time.  The program's time passes only while it waits, exactly as far as the
// wait needs, so the same keys at the same times give the same run on every
// such host.
//
// A wait begins with WaitTicks, WaitFrame or WaitForKey, which return the
// first step; the host carries out each step and asks for the next with
// Played or Paused, until kReturn, kRest or kStop.  Keys reach the keyboard
// only at the end of a wait, so a recording replays each key at the same
// poll.  The timeline also keeps the recording of the keys the program
// takes, checks a replay against what the program does, and asks the key
// source (a computer player) at the key waits a replay leaves to it.
class Timeline final : private Machine::Observer {
 public:
  struct Feeds {
    KeyRecorder* recorder = nullptr;
    ReplayFeed* replay = nullptr;
  };
  using Reporter = std::function<void(const std::string& sentence)>;

  // The time of day is `clockSeconds` (since midnight) at virtual time 0.
  explicit Timeline(double clockSeconds = 0, Pacing pacing = Pacing::kAtOnce);
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // The machine whose waits this is; set once, before the program starts.
  // The timeline watches it for good: it lives as long as the machine does,
  // as the host it belongs to does, which is made before the machine.
  void Attach(Machine& machine);
  // Where the keys the program takes are recorded, and a recording whose
  // keys it is to take; set before the program starts.  Both outlive the
  // timeline.
  void SetFeeds(Feeds feeds);
  // A player besides the people (a computer player), asked at the key waits
  // that a replay leaves to it; it outlives the timeline.
  void SetKeySource(KeySource* source) { computer_ = source; }
  // The most keys the key source may give at one instant of virtual time: a
  // source that answers without end (keys the program passes over) would
  // otherwise hold the program at that instant for ever.  Beyond it the key
  // wait waits for the people, and says so once.
  static constexpr int kMostAnswersAtOneInstant = 1000;
  // Asked at a key wait where time stands still, before the key source; once
  // it is true, the step is kStop.  Where time passes, the host asks it.
  void SetInterruption(std::function<bool()> interrupted) { interrupted_ = std::move(interrupted); }
  // Where sentences for the person running the program go; a replay that
  // goes apart or is taken over says so with `afterApart` appended.
  void SetReporter(Reporter report, std::string afterApart = {});
  // Everything the speaker plays also goes to `sink` (nothing when null).
  void SetPlayedSink(PlayedSink* sink) { sink_ = sink; }
  // The replay is to be caught up with before the program goes on live, and
  // nobody watches it (a room restored from its recording): a replayed key
  // that a key wait waits for comes at once, with no pause; where the program
  // rests with keys of the replay left, it went apart and the replay stops,
  // for nobody is there to take over from it; and as soon as the replay has
  // no keys left (its last key taken, or the replay stopped) `caughtUp` is
  // told, once, at the start of the program's next wait (where it shows what
  // the key did), or at its rest or its end: from there on the program runs
  // on the people's keys, whatever it does next, even a tune that loops
  // while it polls the keyboard.  Set before the program starts.
  void SetCatchUp(std::function<void()> caughtUp) { caughtUp_ = std::move(caughtUp); }

  // The program starts: the replayed keys of time 0 are queued.
  void Start();
  // The first step of each wait of the program.
  TimelineStep WaitTicks(std::uint64_t ticks);
  TimelineStep WaitFrame();
  TimelineStep WaitForKey();
  // Carries out (a part of) a kPlay step: virtual time runs on to `cycle`,
  // at most the step's end.
  void PlayTo(std::uint64_t cycle);
  // The step after a kPlay, once the host has handed over the people's keys
  // that came meanwhile.
  TimelineStep Played();
  // The step after a kPause; `personCame` when a person's key ended it (handed
  // over with TakePeoplesKeys).
  TimelineStep Paused(bool personCame);
  // The people's keys go into the keyboard, and `keys` is emptied; during a
  // replay a key only stops the replay and hands the game to the people.
  // True when any key came.
  bool TakePeoplesKeys(std::deque<std::string>& keys);
  // The program has ended.
  void ProgramEnded();
  // The session ends.  Where the program rests (at a key wait with nothing
  // to take, or ended), the recording gets its end line: where a replay will
  // find it again.
  void Close();

  std::uint64_t Now() const { return clock_.Now(); }
  const VirtualClock& Clock() const { return clock_; }
  double TimeOfDay() const { return clock_.TimeOfDay(); }
  // The program rests at a key wait with nothing to take.
  bool Resting() const { return resting_; }
  // A replay still has keys for the program.
  bool Replaying() const { return feeds_.replay != nullptr && feeds_.replay->HasKeys(); }

 private:
  enum class Waiting { kTime, kKey };
  // A key that comes at the end of a pause, unless a person's key came first.
  enum class AfterPause { kNothing, kReplayKey, kComputerKey };

  TimelineStep Play(Waiting waiting, std::uint64_t until, bool keyEnds);
  TimelineStep Pause(AfterPause then, std::chrono::nanoseconds pause);
  TimelineStep Rest();
  void CheckRest();
  // At a rest: a replay being caught up with is over from here.
  void CaughtUpAtRest();
  // At the start of a wait: a replay being caught up with is over once it has
  // no keys left.
  void CaughtUpWithoutKeys();
  // Counts an answer of the key source at this instant; false once it has
  // given as many as it may.
  bool MayAnswerNow();
  void Check(const std::string& problem);
  void KeyTaken(const std::string& key) override;
  void ToneQueued(const ToneEntry& entry) override;

  const Pacing pacing_;
  VirtualClock clock_;
  Machine* machine_ = nullptr;
  Feeds feeds_;
  KeySource* computer_ = nullptr;
  std::function<bool()> interrupted_;
  std::function<void()> caughtUp_;  // empty once told
  // The instant of the key source's last answers and how many it gave there.
  std::uint64_t answeredAt_ = 0;
  int answersThere_ = 0;
  Reporter report_;
  std::string afterApart_;
  PlayedSink* sink_ = nullptr;
  Waiting waiting_ = Waiting::kTime;
  AfterPause afterPause_ = AfterPause::kNothing;
  std::string computerKey_;
  bool resting_ = false;
  bool ended_ = false;
};

}  // namespace kegel

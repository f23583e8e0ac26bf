#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "hostkit/run/sleeping_host.h"
#include "hostkit/sound/played_pieces.h"
#include "hostkit/time/real_time_pace.h"
#include "hostkit/timeline/timeline.h"

namespace kegel {

// The host of the windowed program while it records or replays a game.  The
// program runs on the virtual timeline exactly as on the headless host, and
// the host sleeps so that virtual time keeps pace with real time: the players
// see and hear the game at its normal speed.  The timeline plays the tone
// queue in virtual time; what played goes to `sound` for the ears.
//
// While the program waits for a key with nothing to play, virtual time stands
// still: a person thinks, a key source (the computer, a replay) takes its
// pause.  A person's key ends the sound that a key wait still plays out, as in
// the plain window; during a replay it stops the replay instead and hands the
// game to the players.
class PacedHost final : public SleepingHost {
 public:
  struct Feeds {
    KeyRecorder* recorder = nullptr;
    ReplayFeed* replay = nullptr;
  };

  PacedHost(double clockSeconds, Feeds feeds, int speedup = 1);
  // Where what played goes, for the ears; without one, silence.  Set before
  // the program starts.
  void SetSound(PlayedPieces* sound);

  using SleepingHost::Attach;
  void Attach(Machine& machine) override;
  void SetKeySource(KeySource* source) override;
  void PushKey(std::string key) override;
  void ProgramEnded() override;

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override { return timeline_.TimeOfDay(); }

 private:
  // Carries out the timeline's steps of a wait until it is over.
  void Carry(TimelineStep step);
  // Plays on to `cycle`, sleeping until real time has caught up; with
  // `keyEnds`, a person's key stops it at the next small step.
  void AdvanceTo(std::uint64_t cycle, bool keyEnds);
  // Waits for a person's key, at most `pause` of real time (forever without);
  // true when one came.  Virtual time stands still meanwhile.
  bool WaitForPerson(std::optional<std::chrono::nanoseconds> pause);
  void TakePeoplesKeys();

  Feeds feeds_;
  PlayedPieces* sound_ = nullptr;
  Timeline timeline_;
  RealTimePace pace_;
  std::deque<std::string> peoplesKeys_;  // under mutex_
};

}  // namespace kegel

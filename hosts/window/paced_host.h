#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "hostkit/time/virtual_clock.h"
#include "hosts/window/sleeping_host.h"
#include "hosts/window/sound/played_pieces.h"

namespace kegel {

// The host of the windowed program while it records or replays a game.  The
// program runs on virtual time exactly as on the headless host (every wait
// advances it as far as the headless host would, and the time of day is the
// start clock plus virtual time), and the host sleeps so that virtual time
// keeps pace with real time: the players see and hear the game at its normal
// speed.  It plays the tone queue itself, in virtual time, and hands what
// played to `sound` for the ears.  Keys reach the program's keyboard only at
// the end of its waits, as on the headless host, so each key is taken at a
// virtual time the headless host reproduces.
//
// While the program waits for a key with nothing to play, virtual time stands
// still: a person thinks, a key source (the computer, a replay) takes its
// pause.  A person's key ends the sound that a key wait still plays out, as in
// the plain window; during a replay it stops the replay instead and hands the
// game to the players.
class PacedHost final : public SleepingHost, private Machine::Observer {
 public:
  struct Feeds {
    KeyRecorder* recorder = nullptr;
    ReplayFeed* replay = nullptr;
  };

  PacedHost(double clockSeconds, Feeds feeds, int speedup = 1);
  // Where what played goes, for the ears; without one, silence.  Set before
  // the program starts.
  void SetSound(PlayedPieces* sound) { sound_ = sound; }

  using SleepingHost::Attach;
  void Attach(Machine& machine) override;
  void PushKey(std::string key) override;
  void ProgramEnded() override;

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override { return clock_.TimeOfDay(); }

 private:
  // Plays on to `cycle`; with `interruptible`, a person's key stops it at the
  // next tick boundary.  Sleeps until real time has caught up.
  void AdvanceTo(std::uint64_t cycle, bool interruptible);
  // The end of every wait: the people's keys and the replay's next key go into
  // the keyboard.
  void EndOfWait();
  // Moves the people's keys into the keyboard; during a replay a key stops it.
  // True when one came.  Needs the lock.
  bool TakePeoplesKeys();
  // Waits for a person's key, at most `pause` (forever without); true when
  // one came.  Virtual time stands still meanwhile.
  bool WaitForPerson(std::optional<std::chrono::nanoseconds> pause);
  Clock::time_point Due(std::uint64_t cycle) const;
  void Rest();
  void CheckReplay(const std::string& problem);
  // Records and checks the keys the program takes and the tones it queues.
  void KeyTaken(const std::string& key) override;
  void ToneQueued(const ToneEntry& entry) override;
  bool Replaying() const { return feeds_.replay != nullptr && feeds_.replay->HasKeys(); }

  Feeds feeds_;
  PlayedPieces* sound_ = nullptr;
  const int speedup_;
  VirtualClock clock_;
  // Real time at virtual time anchorCycles_.
  Clock::time_point anchorReal_;
  std::uint64_t anchorCycles_ = 0;
  ToneQueue* speaker_ = nullptr;
  std::deque<std::string> peoplesKeys_;  // under mutex_
};

}  // namespace kegel

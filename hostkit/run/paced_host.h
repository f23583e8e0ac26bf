#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "hostkit/run/sleeping_host.h"
#include "hostkit/sound/played_pieces.h"
#include "hostkit/timeline/step_carrier.h"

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
class PacedHost final : public SleepingHost, private CarriedHost {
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
  void PushKey(std::string key) override { carrier_.PushKey(std::move(key)); }
  void Close() override;
  void ProgramEnded() override { carrier_.ProgramEnded(); }

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override { return carrier_.Line().TimeOfDay(); }

 private:
  [[noreturn]] void Closed() override { throw WindowClosed{}; }
  void FlushSound() override;

  Feeds feeds_;
  PlayedPieces* sound_ = nullptr;
  StepCarrier carrier_;
};

}  // namespace kegel

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "hostkit/display/shown_generation.h"
#include "hostkit/input/key_source.h"
#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "hostkit/timeline/step_carrier.h"
#include "hostkit/wire/screen_wire.h"
#include "hosts/server/room/frame_pool.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace kegel {

// Thrown out of every wait of a room's program once the room closes; it
// unwinds the whole program, whose thread catches it.
struct RoomClosed {};

// Where a room's program shows what it does, told on the program's thread.
class RoomOutput {
 public:
  virtual ~RoomOutput() = default;
  // The screen changed (before the program waits).
  virtual void Screen(std::shared_ptr<const VideoFrame> frame) = 0;
  // What the speaker plays from a music tick on, handed over as virtual time
  // passes, ahead of real time by at most one wait.
  virtual void Sound(const SoundMessage& sound) = 0;
  virtual void Asked(const Question& question) = 0;
  virtual void Happened(const GameEvent& event) = 0;
  // The program took a key from its keyboard (it may ask the same question
  // again, when the key was no answer it could use).
  virtual void KeyTaken() = 0;
  // A restored room has caught up with its recording: from here on the
  // program runs live.  The screen and the question follow.
  virtual void CaughtUp() = 0;
};

// The host of a room's program, on a thread of its own: the program runs on
// the virtual timeline, whose steps the host carries out with sleeps that keep
// pace with real time, as the window's paced host does.  While the program
// waits for a key with nothing to play, virtual time stands still; keys reach
// the keyboard only at the end of waits, so each is taken at a virtual time
// that a headless replay of the room's recording reproduces.  The thread
// sleeps on a condition variable in every wait: a room at rest costs no
// processor time.
//
// A room restored from its recording first catches up with the recording's
// keys with no pause and nothing shown (the keys of its people wait
// meanwhile), then goes on live from the moment its last key has been taken,
// paced to real time.
class RoomHost final : public Host,
                       private Machine::Observer,
                       private PlayedSink,
                       private CarriedHost {
 public:
  // `speedup`: how many times as fast as real time virtual time runs.
  RoomHost(double clockSeconds, RoomOutput& output, KeyRecorder* recorder, ReplayFeed* replay,
           int speedup = 1);

  void Attach(Machine& machine);
  // The players besides the people (the computer seats), asked at key waits.
  void SetKeySource(KeySource* source) { carrier_.Line().SetKeySource(source); }

  // From any thread: a person's key, which ends a key wait.
  void PushKey(std::string key) { carrier_.PushKey(std::move(key)); }
  // From any thread: a key wait asks the key source again (a seat has gone
  // to or from the computer).
  void Poke() { carrier_.Poke(); }
  // From any thread: every wait, present and future, throws RoomClosed.
  void Close() { carrier_.Close(); }
  // On the program's thread: the program has ended.
  void ProgramEnded();

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override { return carrier_.Line().TimeOfDay(); }
  void Report(const std::string& sentence) override;

 private:
  void AnnounceScreen();
  // Puts in stale_ where the snapshot numbered `held` differs from the last
  // one: what the snapshots after it drew on.  False when one of them was of
  // a screen `height` rows high no more.
  bool StaleSince(std::uint64_t held, std::size_t height);

  void KeyTaken(const std::string& key) override;
  void QuestionChanged(const Question& question) override;
  void Happened(const GameEvent& event) override;
  void Played(std::uint16_t divisor, std::uint64_t ticks) override;

  [[noreturn]] void Closed() override { throw RoomClosed{}; }
  // What played since the last time goes to the pages.
  void FlushSound() override;
  void Resting() override;
  void GoneLive() override;

  RoomOutput& output_;
  const Timeline::Feeds feeds_;
  StepCarrier carrier_;
  Machine* machine_ = nullptr;
  ShownGeneration shown_;
  FramePool frames_;
  // The snapshots taken, and where each of the last kDrawnKept was drawn on
  // since the one before it (by its number modulo kDrawnKept).
  static constexpr std::uint64_t kDrawnKept = 4;
  std::uint64_t snapshots_ = 0;
  std::array<PixelTiles, kDrawnKept> drawnOf_;
  PixelTiles stale_;
  std::uint64_t playedTicks_ = 0;  // music ticks the speaker has played
  SoundMessage sound_;             // played since it was last sent
};

}  // namespace kegel

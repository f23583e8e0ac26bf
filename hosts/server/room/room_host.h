#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "hostkit/input/key_source.h"
#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "hostkit/time/real_time_pace.h"
#include "hostkit/timeline/timeline.h"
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
class RoomHost final : public Host, private Machine::Observer, private PlayedSink {
 public:
  // `speedup`: how many times as fast as real time virtual time runs.
  RoomHost(double clockSeconds, RoomOutput& output, KeyRecorder* recorder, ReplayFeed* replay,
           int speedup = 1);

  void Attach(Machine& machine);
  // The players besides the people (the computer seats), asked at key waits.
  void SetKeySource(KeySource* source) { timeline_.SetKeySource(source); }

  // From any thread: a person's key, which ends a key wait.
  void PushKey(std::string key);
  // From any thread: a key wait asks the key source again (a seat has gone
  // to or from the computer).
  void Poke();
  // From any thread: every wait, present and future, throws RoomClosed.
  void Close();
  // On the program's thread: the program has ended.
  void ProgramEnded();

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override { return timeline_.TimeOfDay(); }
  void Report(const std::string& sentence) override;

 private:
  // Carries out the timeline's steps of a wait until it is over.
  void Carry(TimelineStep step);
  // Plays on to `cycle`, sleeping until real time has caught up (not while
  // catching up); with `keyEnds`, a person's key stops it at the next step.
  void AdvanceTo(std::uint64_t cycle, bool keyEnds);
  // Waits for a person's key or a poke, at most `pause` of real time (for
  // ever without); true when one came.  Virtual time stands still meanwhile.
  bool WaitForPerson(std::optional<std::chrono::nanoseconds> pause);
  // The people's keys go to the timeline, once the room is live.
  void TakePeoplesKeys();
  void GoLive();
  void AnnounceScreen();
  // Puts in stale_ where the snapshot numbered `held` differs from the last
  // one: what the snapshots after it drew on.  False when one of them was of
  // a screen `height` rows high no more.
  bool StaleSince(std::uint64_t held, std::size_t height);
  void SendSound();
  void ThrowIfClosed() const;

  void KeyTaken(const std::string& key) override;
  void QuestionChanged(const Question& question) override;
  void Happened(const GameEvent& event) override;
  void Played(std::uint16_t divisor, std::uint64_t ticks) override;

  RoomOutput& output_;
  const Timeline::Feeds feeds_;
  Timeline timeline_;
  RealTimePace pace_;
  Machine* machine_ = nullptr;
  bool live_ = false;
  bool announced_ = false;
  std::uint64_t shownGeneration_ = 0;
  FramePool frames_;
  // The snapshots taken, and where each of the last kDrawnKept was drawn on
  // since the one before it (by its number modulo kDrawnKept).
  static constexpr std::uint64_t kDrawnKept = 4;
  std::uint64_t snapshots_ = 0;
  std::array<PixelTiles, kDrawnKept> drawnOf_;
  PixelTiles stale_;
  std::uint64_t playedTicks_ = 0;  // music ticks the speaker has played
  SoundMessage sound_;             // played since it was last sent

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> peoplesKeys_;  // under mutex_
  bool poked_ = false;                   // under mutex_
  bool closed_ = false;                  // under mutex_
};

}  // namespace kegel

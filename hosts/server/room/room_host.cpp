#include "hosts/server/room/room_host.h"

#include <algorithm>
#include <iostream>

#include "hostkit/time/real_time.h"

namespace kegel {
namespace {

// A key wait plays out its sound in steps this long, so a person's key ends
// it within about 10 ms.
constexpr std::uint64_t kDrainStep = 6;  // music ticks
// Falling behind real time by more than this (a busy machine) is not made up
// in a rush afterwards.
constexpr std::chrono::milliseconds kMostBehind{100};

}  // namespace

RoomHost::RoomHost(double clockSeconds, RoomOutput& output, KeyRecorder* recorder,
                   ReplayFeed* replay, int speedup)
    : output_(output),
      recorder_(recorder),
      replay_(replay),
      speedup_(speedup),
      clock_(clockSeconds),
      anchorReal_(Clock::now()),
      live_(replay == nullptr || !replay->HasKeys()) {}

void RoomHost::Attach(Machine& machine) {
  machine_ = &machine;
  machine.AddObserver(*this);
  if (recorder_) {
    recorder_->SetReporter([this](const std::string& sentence) { Report(sentence); });
  }
  if (replay_) replay_->Deliver(clock_.Now(), machine.Keys());
}

void RoomHost::Report(const std::string& sentence) {
  std::cerr << "kegelrace: " << sentence << "\n";
}

void RoomHost::KeyTaken(const std::string& key) {
  output_.KeyTaken();
  // The screen the key was taken at goes into the recording's digest of it.
  VideoFrame screen;
  if (recorder_ || replay_) machine_->Screen().Snapshot(screen);
  if (recorder_) recorder_->Key(clock_.Now(), key, screen);
  if (replay_) {
    const std::string problem = replay_->Taken(clock_.Now(), key, screen);
    if (!problem.empty()) Report(problem + "; the room plays on from here");
  }
}

void RoomHost::ToneQueued(const ToneEntry& entry) {
  if (recorder_) recorder_->Tone(entry);
  if (replay_) replay_->Tone(entry);
}

void RoomHost::QuestionChanged(const Question& question) {
  // The pages get the screen the question is asked on before the question.
  AnnounceScreen();
  output_.Asked(question);
}

void RoomHost::Happened(const GameEvent& event) {
  output_.Happened(event);
}

void RoomHost::Played(std::uint16_t divisor, std::uint64_t ticks) {
  if (sound_.pieces.empty() && divisor == 0) {
    sound_.startTick = playedTicks_ + ticks;
  } else if (!sound_.pieces.empty() && sound_.pieces.back().divisor == divisor &&
             sound_.pieces.back().ticks + ticks <= UINT32_MAX) {
    sound_.pieces.back().ticks += static_cast<std::uint32_t>(ticks);
  } else {
    sound_.pieces.push_back(
        {divisor, static_cast<std::uint32_t>(std::min<std::uint64_t>(ticks, UINT32_MAX))});
  }
  playedTicks_ += ticks;
}

void RoomHost::SendSound() {
  while (!sound_.pieces.empty() && sound_.pieces.back().divisor == 0) sound_.pieces.pop_back();
  if (!sound_.pieces.empty() && live_) output_.Sound(sound_);
  sound_.pieces.clear();
  sound_.startTick = playedTicks_;
}

void RoomHost::PushKey(std::string key) {
  {
    std::lock_guard lock(mutex_);
    peoplesKeys_.push_back(std::move(key));
  }
  wake_.notify_all();
}

void RoomHost::Poke() {
  {
    std::lock_guard lock(mutex_);
    poked_ = true;
  }
  wake_.notify_all();
}

void RoomHost::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  wake_.notify_all();
}

void RoomHost::ThrowIfClosed() const {
  if (closed_) throw RoomClosed{};
}

void RoomHost::AnnounceScreen() {
  if (!live_) return;
  const std::uint64_t generation = machine_->Screen().Generation();
  if (announced_ && generation == shownGeneration_) return;
  announced_ = true;
  shownGeneration_ = generation;
  VideoFrame frame;
  machine_->Screen().Snapshot(frame);
  output_.Screen(std::move(frame));
}

RoomHost::Clock::time_point RoomHost::Due(std::uint64_t cycle) const {
  return anchorReal_ + RealTimeOf(DurationOfCycles(cycle - anchorCycles_), speedup_);
}

bool RoomHost::TakePeoplesKeys() {
  if (peoplesKeys_.empty()) return false;
  // Keys that come while the recording is still being caught up with wait
  // until the room is live.
  if (!live_) return false;
  for (std::string& key : peoplesKeys_) machine_->Keys().Push(std::move(key));
  peoplesKeys_.clear();
  return true;
}

void RoomHost::AdvanceTo(std::uint64_t cycle, bool interruptible) {
  while (clock_.Now() < cycle) {
    const std::uint64_t step =
        interruptible ? std::min(cycle, clock_.AfterTicks(kDrainStep)) : cycle;
    const std::uint64_t ticks = clock_.TicksTo(step);
    if (ticks > 0) machine_->Speaker().Advance(ticks, this);
    clock_.Set(step);
    SendSound();
    std::unique_lock lock(mutex_);
    if (!live_) {
      ThrowIfClosed();
      continue;
    }
    const bool interrupted = wake_.wait_until(
        lock, Due(step), [&] { return closed_ || (interruptible && !peoplesKeys_.empty()); });
    ThrowIfClosed();
    if (Clock::now() > Due(step) + kMostBehind) {
      anchorReal_ = Clock::now();
      anchorCycles_ = step;
    }
    if (interrupted) return;
  }
}

void RoomHost::EndOfWait() {
  {
    std::lock_guard lock(mutex_);
    TakePeoplesKeys();
  }
  if (Replaying()) replay_->Deliver(clock_.Now(), machine_->Keys(), true);
}

bool RoomHost::WaitForPerson(const std::chrono::nanoseconds* pause) {
  std::unique_lock lock(mutex_);
  const auto woken = [this] { return closed_ || poked_ || !peoplesKeys_.empty(); };
  bool came = true;
  if (pause != nullptr) {
    came = wake_.wait_until(lock, Clock::now() + *pause, woken);
  } else {
    wake_.wait(lock, woken);
  }
  ThrowIfClosed();
  poked_ = false;
  // Virtual time stood still; it goes on from here.
  anchorReal_ = Clock::now();
  anchorCycles_ = clock_.Now();
  if (came) TakePeoplesKeys();
  return came;
}

void RoomHost::WaitTicks(std::uint64_t ticks) {
  AnnounceScreen();
  AdvanceTo(clock_.AfterTicks(ticks), false);
  EndOfWait();
}

void RoomHost::WaitFrame() {
  AnnounceScreen();
  AdvanceTo(clock_.NextFrame(), false);
  EndOfWait();
}

void RoomHost::Rest() {
  if (replay_) {
    VideoFrame frame;
    machine_->Screen().Snapshot(frame);
    const std::string problem = replay_->Rests(clock_.Now(), frame);
    if (!problem.empty()) Report(problem + "; the room plays on from here");
  }
  if (live_ || Replaying()) return;
  // The recording has been caught up with: the room goes on live from here.
  {
    std::lock_guard lock(mutex_);
    live_ = true;
    anchorReal_ = Clock::now();
    anchorCycles_ = clock_.Now();
  }
  output_.CaughtUp();
  AnnounceScreen();
}

void RoomHost::WaitForKey() {
  AnnounceScreen();
  Keyboard& keys = machine_->Keys();
  if (!keys.Empty()) return;
  const auto next = Replaying() ? replay_->NextKeyTime() : std::nullopt;
  if (next && *next <= clock_.Now()) {
    replay_->Deliver(clock_.Now(), keys, true);
    return;
  }
  // The sound plays out first, unless a person's key or the replay's next key
  // comes before its end.
  if (const std::uint64_t ticks = machine_->Speaker().TicksUntilDrained(0)) {
    const std::uint64_t drained = clock_.AfterTicks(ticks);
    AdvanceTo(next ? std::min(drained, *next) : drained, true);
    std::lock_guard lock(mutex_);
    TakePeoplesKeys();
    return;
  }
  Rest();
  if (Replaying()) {
    // The recording expected a key here that the program did not take: it
    // went apart, and the room plays on from here.
    replay_->Stop();
    Rest();
  }
  if (keySource_ != nullptr) {
    if (const auto press = keySource_->Answer()) {
      const std::chrono::nanoseconds pause =
          RealTimeOf(press->typing ? kTypingPause : kThinkingPause, speedup_);
      if (!WaitForPerson(&pause)) keys.Push(press->key);
      return;
    }
  }
  WaitForPerson(nullptr);
}

void RoomHost::ProgramEnded() {
  Rest();
  if (recorder_) {
    VideoFrame frame;
    machine_->Screen().Snapshot(frame);
    recorder_->End(clock_.Now(), frame);
  }
  AnnounceScreen();
}

}  // namespace kegel

#include "hosts/window/paced_host.h"

#include <algorithm>

#include "hostkit/time/real_time.h"

namespace kegel {
namespace {

// A key wait plays out its sound in steps this long, so a person's key ends
// it within about 27 ms.
constexpr std::uint64_t kDrainStep = 16;  // music ticks
// Falling behind real time by more than this (a busy machine) is not made up
// in a rush afterwards.
constexpr std::chrono::milliseconds kMostBehind{100};

}  // namespace

PacedHost::PacedHost(double clockSeconds, Feeds feeds, int speedup)
    : feeds_(std::move(feeds)),
      speedup_(speedup),
      clock_(clockSeconds),
      anchorReal_(Clock::now()) {}

void PacedHost::Attach(Machine& machine) {
  SleepingHost::Attach(machine);
  speaker_ = &machine.Speaker();
  machine.AddObserver(*this);
  if (feeds_.recorder) {
    feeds_.recorder->SetReporter([this](const std::string& sentence) { Report(sentence); });
  }
  if (feeds_.replay) feeds_.replay->Deliver(clock_.Now(), machine.Keys());
}

void PacedHost::KeyTaken(const std::string& key) {
  if (feeds_.recorder) feeds_.recorder->Key(clock_.Now(), key);
  if (feeds_.replay) CheckReplay(feeds_.replay->Taken(clock_.Now(), key));
}

void PacedHost::ToneQueued(const ToneEntry& entry) {
  if (feeds_.recorder) feeds_.recorder->Tone(entry);
  if (feeds_.replay) feeds_.replay->Tone(entry);
}

void PacedHost::PushKey(std::string key) {
  {
    std::lock_guard lock(mutex_);
    peoplesKeys_.push_back(std::move(key));
  }
  // Notified after the lock is released, so that the woken thread does not find the mutex still
  // held.
  wake_.notify_all();
}

void PacedHost::ProgramEnded() {
  Rest();
  if (feeds_.recorder) {
    VideoFrame frame;
    screen_->Snapshot(frame);
    feeds_.recorder->End(clock_.Now(), frame);
  }
}

PacedHost::Clock::time_point PacedHost::Due(std::uint64_t cycle) const {
  return anchorReal_ + RealTimeOf(DurationOfCycles(cycle - anchorCycles_), speedup_);
}

bool PacedHost::TakePeoplesKeys() {
  if (peoplesKeys_.empty()) return false;
  if (Replaying()) {
    // The key hands the game to the players; it does nothing else.
    Report("the replay stops at " + feeds_.replay->Progress() + "; the game is yours");
    feeds_.replay->Stop();
    peoplesKeys_.clear();
    return true;
  }
  for (std::string& key : peoplesKeys_) keys_->Push(std::move(key));
  peoplesKeys_.clear();
  return true;
}

void PacedHost::AdvanceTo(std::uint64_t cycle, bool interruptible) {
  while (clock_.Now() < cycle) {
    const std::uint64_t step =
        interruptible ? std::min(cycle, clock_.AfterTicks(kDrainStep)) : cycle;
    const std::uint64_t ticks = clock_.TicksTo(step);
    if (ticks > 0) speaker_->Advance(ticks, sound_);
    clock_.Set(step);
    std::unique_lock lock(mutex_);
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

void PacedHost::EndOfWait() {
  {
    std::lock_guard lock(mutex_);
    TakePeoplesKeys();
  }
  if (Replaying()) feeds_.replay->Deliver(clock_.Now(), *keys_, true);
}

bool PacedHost::WaitForPerson(std::optional<std::chrono::nanoseconds> pause) {
  std::unique_lock lock(mutex_);
  const auto keyOrClose = [this] { return closed_ || !peoplesKeys_.empty(); };
  bool came = true;
  if (pause) {
    came = wake_.wait_until(lock, Clock::now() + *pause, keyOrClose);
  } else {
    wake_.wait(lock, keyOrClose);
  }
  ThrowIfClosed();
  // Virtual time stood still; it goes on from here.
  anchorReal_ = Clock::now();
  anchorCycles_ = clock_.Now();
  if (came) TakePeoplesKeys();
  return came;
}

void PacedHost::WaitTicks(std::uint64_t ticks) {
  AnnounceScreen();
  AdvanceTo(clock_.AfterTicks(ticks), false);
  EndOfWait();
}

void PacedHost::WaitFrame() {
  AnnounceScreen();
  AdvanceTo(clock_.NextFrame(), false);
  EndOfWait();
}

void PacedHost::WaitForKey() {
  AnnounceScreen();
  Keyboard& keys = *keys_;
  if (!keys.Empty()) return;
  const auto next = Replaying() ? feeds_.replay->NextKeyTime() : std::nullopt;
  // A replayed key that the program waits for comes after the pause a person
  // or the computer would take.
  if (next && *next <= clock_.Now()) {
    if (sound_ != nullptr) sound_->Flush();
    VideoFrame frame;
    screen_->Snapshot(frame);
    const bool typing = frame.cursorShown;
    if (!WaitForPerson(RealTimeOf(typing ? kTypingPause : kThinkingPause, speedup_))) {
      feeds_.replay->Deliver(clock_.Now(), keys, true);
    }
    return;
  }
  // The sound plays out first, unless a person's key or the replay's next key
  // comes before its end.
  if (const std::uint64_t ticks = speaker_->TicksUntilDrained(0)) {
    const std::uint64_t drained = clock_.AfterTicks(ticks);
    AdvanceTo(next ? std::min(drained, *next) : drained, true);
    std::lock_guard lock(mutex_);
    TakePeoplesKeys();
    return;
  }
  Rest();
  if (sound_ != nullptr) sound_->Flush();
  if (keySource_ != nullptr && !Replaying()) {
    if (const auto press = keySource_->Answer()) {
      if (!WaitForPerson(PauseFor(*press, speedup_))) keys.Push(press->key);
      return;
    }
  }
  try {
    WaitForPerson(std::nullopt);
  } catch (const WindowClosed&) {
    // The program rests here as the window closes: where a replay will find
    // it again.
    if (feeds_.recorder) {
      VideoFrame frame;
      screen_->Snapshot(frame);
      feeds_.recorder->End(clock_.Now(), frame);
    }
    throw;
  }
}

void PacedHost::Rest() {
  if (!feeds_.replay) return;
  VideoFrame frame;
  screen_->Snapshot(frame);
  CheckReplay(feeds_.replay->Rests(clock_.Now(), frame));
}

void PacedHost::CheckReplay(const std::string& problem) {
  if (!problem.empty()) Report(problem + "; the game is yours");
}

}  // namespace kegel

/*
 * Carries each wait of the program through the steps the timeline returns, on the program's
 * thread: it moves virtual time on, sleeps where people watch, and asks for the next step until
 * the wait is over. Other threads leave keys, pokes and the closing under one mutex and wake the
 * sleeper; watched play looks at them when it sleeps and hands keys over when a play or a wait for
 * a person ends. There a closing surfaces as the exception the host throws.
 */
#include "hostkit/timeline/step_carrier.h"

#include <utility>

namespace kegel {
namespace {

Sleeper& SleeperOf(Sleeper* given, std::unique_ptr<Sleeper>& own) {
  if (given != nullptr) return *given;
  own = std::make_unique<ConditionSleeper>();
  return *own;
}

}  // namespace

// The initialisers lean on the order in which the members are declared: ownSleeper_ must exist
// before SleeperOf fills it, and sleeper_ must be bound before pace_ reads its time.
StepCarrier::StepCarrier(double clockSeconds, CarrierOptions options, CarriedHost& host,
                         Sleeper* sleeper)
    : options_(options),
      host_(host),
      sleeper_(SleeperOf(sleeper, ownSleeper_)),
      timeline_(clockSeconds, options.pacing),
      pace_(options.speedup, sleeper_.Now(), options.keyEndsTicks) {}

void StepCarrier::Start(Timeline::Feeds feeds) {
  timeline_.SetFeeds(feeds);
  // Even a recording without keys is caught up with: the program goes live
  // at its first wait.
  if (options_.catchUpFirst && feeds.replay != nullptr) {
    live_ = false;
    timeline_.SetCatchUp([this] { GoLive(); });
  }
  timeline_.Start();
}

void StepCarrier::ProgramEnded() {
  // Timeline::Close writes the end line for a program that rests or has ended, so the end must be
  // told first.
  timeline_.ProgramEnded();
  timeline_.Close();
}

void StepCarrier::PushKey(std::string key) {
  {
    std::lock_guard lock(mutex_);
    peoplesKeys_.push_back(std::move(key));
  }
  sleeper_.Wake();
}

void StepCarrier::Poke() {
  {
    std::lock_guard lock(mutex_);
    poked_ = true;
  }
  sleeper_.Wake();
}

void StepCarrier::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  sleeper_.Wake();
}

// Reads closed_, so the caller holds mutex_; the exception releases it through the caller's
// unique_lock.
void StepCarrier::ThrowIfClosed() const {
  if (closed_) host_.Closed();
}

void StepCarrier::FlushSoundWhen(CarrierOptions::SoundFlush when) {
  if (options_.soundFlush == when) host_.FlushSound();
}

// The timeline calls this at the start of a wait, at a rest or at the program's end, while mutex_
// is free. Virtual time has run ahead without sleeps until now, so the pace is set anew from the
// present pair of times.
void StepCarrier::GoLive() {
  {
    std::lock_guard lock(mutex_);
    live_ = true;
    pace_.StoodStillAt(timeline_.Now(), sleeper_.Now());
  }
  host_.GoneLive();
}

void StepCarrier::TakePeoplesKeys() {
  // Keys that come while a replay is still being caught up with wait until
  // the program is live.
  std::lock_guard lock(mutex_);
  if (live_) timeline_.TakePeoplesKeys(peoplesKeys_);
}

void StepCarrier::PlayAtOnce(std::uint64_t cycle) {
  while (timeline_.Now() < cycle) {
    timeline_.PlayTo(host_.MayPlayTo(cycle));
    FlushSoundWhen(CarrierOptions::SoundFlush::kAfterEachPlayedPiece);
  }
}

void StepCarrier::PlayWatched(std::uint64_t cycle, bool keyEnds) {
  while (timeline_.Now() < cycle) {
    const std::uint64_t step = pace_.NextStop(timeline_.Clock(), cycle, keyEnds);
    timeline_.PlayTo(step);
    FlushSoundWhen(CarrierOptions::SoundFlush::kAfterEachPlayedPiece);
    std::unique_lock lock(mutex_);
    if (!live_) {
      ThrowIfClosed();
      continue;
    }
    // Without keyEnds a key does not cut the sleep short; it stays queued until Play hands it
    // over. A closing throws just below, so the return there means that a key came.
    const bool interrupted = sleeper_.Sleep(
        lock, pace_.Due(step), [&] { return closed_ || (keyEnds && !peoplesKeys_.empty()); });
    ThrowIfClosed();
    pace_.Reached(step, sleeper_.Now());
    if (interrupted) return;
  }
}

// The timeline gives a pause or a rest only after any catching up is over, so the keys are handed
// over without asking live_. A poke also yields true, though no key may have come with it.
bool StepCarrier::WaitForPerson(std::optional<std::chrono::nanoseconds> pause) {
  std::unique_lock lock(mutex_);
  std::optional<Sleeper::Clock::time_point> until;
  if (pause) until = sleeper_.Now() + *pause;
  const bool came = sleeper_.Sleep(lock, until, [this] {
    return closed_ || (options_.pokeEndsWait && poked_) || !peoplesKeys_.empty();
  });
  ThrowIfClosed();
  poked_ = false;
  pace_.StoodStillAt(timeline_.Now(), sleeper_.Now());
  if (came) timeline_.TakePeoplesKeys(peoplesKeys_);
  return came;
}

void StepCarrier::Rest() {
  FlushSoundWhen(CarrierOptions::SoundFlush::kWhenTimeStandsStill);
  host_.Resting();
  if (options_.pacing == Pacing::kAtOnce) return;
  try {
    WaitForPerson(std::nullopt);
  } catch (...) {
    // The timeline still counts as resting here, which is what lets it write the end line before
    // the exception goes on.
    if (options_.endLineWhenClosedAtRest) timeline_.Close();
    throw;
  }
}

void StepCarrier::Play(const TimelineStep& step) {
  if (options_.pacing == Pacing::kAtOnce) {
    PlayAtOnce(step.until);
    return;
  }
  PlayWatched(step.until, step.keyEnds);
  // Done before Carry asks for Played: a person's key has then stopped the replay, and Played does
  // not add a replayed key after it.
  TakePeoplesKeys();
}

void StepCarrier::Carry(TimelineStep step) {
  const bool watched = options_.pacing == Pacing::kWatched;
  for (;;) {
    switch (step.kind) {
      case TimelineStep::Kind::kReturn:
        return;
      case TimelineStep::Kind::kPlay:
        Play(step);
        step = timeline_.Played();
        break;
      case TimelineStep::Kind::kPause:
        // Unwatched, the pause takes no time, and no person comes first.
        FlushSoundWhen(CarrierOptions::SoundFlush::kWhenTimeStandsStill);
        // With kAtOnce the wait is skipped, and Paused(false) lets the pending key through.
        step = timeline_.Paused(watched && WaitForPerson(pace_.RealTime(step.pause)));
        break;
      case TimelineStep::Kind::kRest:
        Rest();
        return;
      case TimelineStep::Kind::kStop:
        host_.Interrupted();
        return;
    }
  }
}

}  // namespace kegel

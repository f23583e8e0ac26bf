#include "hostkit/run/paced_host.h"

namespace kegel {

PacedHost::PacedHost(double clockSeconds, Feeds feeds, int speedup)
    : feeds_(feeds), timeline_(clockSeconds, Pacing::kWatched), pace_(speedup) {
  timeline_.SetReporter([this](const std::string& sentence) { Report(sentence); },
                        "; the game is yours");
}

void PacedHost::SetSound(PlayedPieces* sound) {
  sound_ = sound;
  timeline_.SetPlayedSink(sound);
}

void PacedHost::Attach(Machine& machine) {
  SleepingHost::Attach(machine);
  timeline_.Attach(machine);
  timeline_.SetFeeds({feeds_.recorder, feeds_.replay});
  timeline_.Start();
}

void PacedHost::SetKeySource(KeySource* source) {
  SleepingHost::SetKeySource(source);
  timeline_.SetKeySource(source);
}

void PacedHost::PushKey(std::string key) {
  {
    std::lock_guard lock(mutex_);
    peoplesKeys_.push_back(std::move(key));
  }
  wake_.notify_all();
}

void PacedHost::ProgramEnded() {
  timeline_.ProgramEnded();
  timeline_.Close();
}

void PacedHost::TakePeoplesKeys() {
  std::lock_guard lock(mutex_);
  timeline_.TakePeoplesKeys(peoplesKeys_);
}

void PacedHost::AdvanceTo(std::uint64_t cycle, bool keyEnds) {
  while (timeline_.Now() < cycle) {
    const std::uint64_t step = pace_.NextStop(timeline_.Clock(), cycle, keyEnds);
    timeline_.PlayTo(step);
    std::unique_lock lock(mutex_);
    const bool interrupted = wake_.wait_until(
        lock, pace_.Due(step), [&] { return closed_ || (keyEnds && !peoplesKeys_.empty()); });
    ThrowIfClosed();
    pace_.Reached(step);
    if (interrupted) return;
  }
}

bool PacedHost::WaitForPerson(std::optional<std::chrono::nanoseconds> pause) {
  std::unique_lock lock(mutex_);
  const auto keyOrClose = [this] { return closed_ || !peoplesKeys_.empty(); };
  bool came = true;
  if (pause) {
    came = wake_.wait_until(lock, RealTimePace::Clock::now() + *pause, keyOrClose);
  } else {
    wake_.wait(lock, keyOrClose);
  }
  ThrowIfClosed();
  pace_.StoodStillAt(timeline_.Now());
  if (came) timeline_.TakePeoplesKeys(peoplesKeys_);
  return came;
}

void PacedHost::Carry(TimelineStep step) {
  for (;;) {
    switch (step.kind) {
      case TimelineStep::Kind::kReturn:
        return;
      case TimelineStep::Kind::kPlay:
        AdvanceTo(step.until, step.keyEnds);
        TakePeoplesKeys();
        step = timeline_.Played();
        break;
      case TimelineStep::Kind::kPause:
        if (sound_ != nullptr) sound_->Flush();
        step = timeline_.Paused(WaitForPerson(pace_.RealTime(step.pause)));
        break;
      case TimelineStep::Kind::kRest:
        if (sound_ != nullptr) sound_->Flush();
        try {
          WaitForPerson(std::nullopt);
        } catch (const WindowClosed&) {
          timeline_.Close();
          throw;
        }
        return;
      case TimelineStep::Kind::kStop:
        // Only a host that sets an interruption is stopped so; the window's
        // closing ends every wait of this one by itself.
        throw WindowClosed{};
    }
  }
}

void PacedHost::WaitTicks(std::uint64_t ticks) {
  AnnounceScreen();
  Carry(timeline_.WaitTicks(ticks));
}

void PacedHost::WaitFrame() {
  AnnounceScreen();
  Carry(timeline_.WaitFrame());
}

void PacedHost::WaitForKey() {
  AnnounceScreen();
  Carry(timeline_.WaitForKey());
}

}  // namespace kegel

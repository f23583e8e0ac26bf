#include "hosts/server/room/room_host.h"

#include <algorithm>

#include "os/report.h"

namespace kegel {
namespace {

// A key wait plays out its sound in steps this long, so a person's key ends
// it within about 10 ms.
constexpr std::uint64_t kKeyEndsTicks = 6;

}  // namespace

RoomHost::RoomHost(double clockSeconds, RoomOutput& output, KeyRecorder* recorder,
                   ReplayFeed* replay, int speedup)
    : output_(output),
      feeds_{recorder, replay},
      timeline_(clockSeconds, Pacing::kWatched),
      pace_(speedup, 0, kKeyEndsTicks),
      live_(replay == nullptr) {
  timeline_.SetReporter([this](const std::string& sentence) { Report(sentence); },
                        "; the room plays on from here");
  timeline_.SetPlayedSink(this);
  // Even a recording without keys is caught up with: the room goes live at
  // the program's first wait, where its new recording takes the old one's
  // place.
  if (!live_) timeline_.SetCatchUp([this] { GoLive(); });
}

void RoomHost::Attach(Machine& machine) {
  machine_ = &machine;
  // The room hears of each key before the recording does.
  machine.AddObserver(*this);
  timeline_.Attach(machine);
  timeline_.SetFeeds(feeds_);
  timeline_.Start();
}

void RoomHost::Report(const std::string& sentence) {
  ReportLine(sentence);
}

void RoomHost::KeyTaken(const std::string&) {
  output_.KeyTaken();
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
  FramePool::Spare spare = frames_.Take();
  const std::uint64_t number = ++snapshots_;
  // A spare that holds one of the last few snapshots needs only the pixels
  // drawn on since that one.
  const bool known = spare.snapshot != 0 && number - spare.snapshot <= kDrawnKept &&
                     StaleSince(spare.snapshot, spare.frame->drawn.rows.size());
  machine_->Screen().SnapshotWithDrawn(*spare.frame, known ? &stale_ : nullptr);
  // A spare frame of a pixel screen keeps no pixels for a text screen.
  if (spare.frame->pixels.capacity() != spare.frame->pixels.size()) {
    spare.frame->pixels.shrink_to_fit();
  }
  drawnOf_[number % kDrawnKept].rows = spare.frame->drawn.rows;
  output_.Screen(frames_.Share(std::move(spare.frame), number));
}

bool RoomHost::StaleSince(std::uint64_t held, std::size_t height) {
  stale_.Clear(static_cast<int>(height));
  for (std::uint64_t later = held + 1; later < snapshots_; ++later) {
    const std::vector<std::uint32_t>& drawn = drawnOf_[later % kDrawnKept].rows;
    if (drawn.size() != height) return false;
    for (std::size_t y = 0; y < height; ++y) stale_.rows[y] |= drawn[y];
  }
  return true;
}

void RoomHost::GoLive() {
  {
    std::lock_guard lock(mutex_);
    live_ = true;
    pace_.StoodStillAt(timeline_.Now());
  }
  output_.CaughtUp();
  // The pages get the screen, then the question asked on it, as at any
  // question.
  AnnounceScreen();
  output_.Asked(machine_->Asking());
}

void RoomHost::TakePeoplesKeys() {
  // Keys that come while the recording is still being caught up with wait
  // until the room is live.
  std::lock_guard lock(mutex_);
  if (live_) timeline_.TakePeoplesKeys(peoplesKeys_);
}

void RoomHost::AdvanceTo(std::uint64_t cycle, bool keyEnds) {
  while (timeline_.Now() < cycle) {
    const std::uint64_t step = pace_.NextStop(timeline_.Clock(), cycle, keyEnds);
    timeline_.PlayTo(step);
    SendSound();
    std::unique_lock lock(mutex_);
    if (!live_) {
      ThrowIfClosed();
      continue;
    }
    const bool interrupted = wake_.wait_until(
        lock, pace_.Due(step), [&] { return closed_ || (keyEnds && !peoplesKeys_.empty()); });
    ThrowIfClosed();
    pace_.Reached(step);
    if (interrupted) return;
  }
}

bool RoomHost::WaitForPerson(std::optional<std::chrono::nanoseconds> pause) {
  std::unique_lock lock(mutex_);
  const auto woken = [this] { return closed_ || poked_ || !peoplesKeys_.empty(); };
  bool came = true;
  if (pause) {
    came = wake_.wait_until(lock, RealTimePace::Clock::now() + *pause, woken);
  } else {
    wake_.wait(lock, woken);
  }
  ThrowIfClosed();
  poked_ = false;
  pace_.StoodStillAt(timeline_.Now());
  if (came) timeline_.TakePeoplesKeys(peoplesKeys_);
  return came;
}

void RoomHost::Carry(TimelineStep step) {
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
        // A poke ends the pause as a person's key does: the key wait asks
        // the key source again, without the key the pause was for.
        step = timeline_.Paused(WaitForPerson(pace_.RealTime(step.pause)));
        break;
      case TimelineStep::Kind::kRest:
        frames_.Trim();
        for (PixelTiles& drawn : drawnOf_) drawn.rows = {};
        stale_.rows = {};
        WaitForPerson(std::nullopt);
        return;
      case TimelineStep::Kind::kStop:
        // The room sets no interruption; its closing ends every wait by
        // itself.
        throw RoomClosed{};
    }
  }
}

void RoomHost::WaitTicks(std::uint64_t ticks) {
  AnnounceScreen();
  Carry(timeline_.WaitTicks(ticks));
}

void RoomHost::WaitFrame() {
  AnnounceScreen();
  Carry(timeline_.WaitFrame());
}

void RoomHost::WaitForKey() {
  AnnounceScreen();
  Carry(timeline_.WaitForKey());
}

void RoomHost::ProgramEnded() {
  timeline_.ProgramEnded();
  timeline_.Close();
  AnnounceScreen();
}

}  // namespace kegel

#include "hosts/server/room/room_host.h"

#include <algorithm>

#include "os/report.h"

namespace kegel {

RoomHost::RoomHost(double clockSeconds, RoomOutput& output, KeyRecorder* recorder,
                   ReplayFeed* replay, int speedup)
    : output_(output),
      feeds_{recorder, replay},
      // The pages get what played piece by piece; a key wait plays out its
      // sound in steps of 6 music ticks, so a person's key ends it within
      // about 10 ms; a room restored from its recording catches up with it
      // before it goes live.
      carrier_(clockSeconds,
               {.pacing = Pacing::kWatched,
                .soundFlush = CarrierOptions::SoundFlush::kAfterEachPlayedPiece,
                .pokeEndsWait = true,
                .catchUpFirst = true,
                .speedup = speedup,
                .keyEndsTicks = 6},
               *this) {
  carrier_.Line().SetReporter([this](const std::string& sentence) { Report(sentence); },
                              "; the room plays on from here");
  carrier_.Line().SetPlayedSink(this);
}

void RoomHost::Attach(Machine& machine) {
  machine_ = &machine;
  // The room hears of each key before the recording does.
  machine.AddObserver(*this);
  carrier_.Line().Attach(machine);
  carrier_.Start(feeds_);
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

// Divisor 0 counts as silence: at the front it only moves the start, and an unchanged divisor
// lengthens the last piece. From tick 100, 20 silent ticks and twice 5 ticks of divisor 1193 give
// start 120 and one piece of 10 ticks. A sum beyond 32 bits starts a new piece.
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

void RoomHost::FlushSound() {
  while (!sound_.pieces.empty() && sound_.pieces.back().divisor == 0) sound_.pieces.pop_back();
  if (!sound_.pieces.empty() && carrier_.Live()) output_.Sound(sound_);
  sound_.pieces.clear();
  sound_.startTick = playedTicks_;
}

void RoomHost::AnnounceScreen() {
  if (!carrier_.Live() || !shown_.Changed(machine_->Screen())) return;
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

void RoomHost::Resting() {
  frames_.Trim();
  for (PixelTiles& drawn : drawnOf_) drawn.rows = {};
  stale_.rows = {};
}

void RoomHost::GoneLive() {
  output_.CaughtUp();
  // The pages get the screen, then the question asked on it, as at any
  // question.
  AnnounceScreen();
  output_.Asked(machine_->Asking());
}

void RoomHost::WaitTicks(std::uint64_t ticks) {
  AnnounceScreen();
  carrier_.WaitTicks(ticks);
}

void RoomHost::WaitFrame() {
  AnnounceScreen();
  carrier_.WaitFrame();
}

void RoomHost::WaitForKey() {
  AnnounceScreen();
  carrier_.WaitForKey();
}

void RoomHost::ProgramEnded() {
  carrier_.ProgramEnded();
  AnnounceScreen();
}

}  // namespace kegel

#include "hosts/headless/virtual_time_host.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

namespace kegel {

VirtualTimeHost::VirtualTimeHost(std::ostream& reports, double clockSeconds)
    : reports_(reports), clock_(clockSeconds) {}

void VirtualTimeHost::LimitTime(double seconds) {
  deadline_ = clock_.Now() + static_cast<std::uint64_t>(std::llround(seconds * kTimerHz));
}

void VirtualTimeHost::Stopped(Stop why) {
  if (!stopped_) throw std::logic_error("the program stopped with no one to go on with it");
  stopped_(why);
}

void VirtualTimeHost::AdvanceTo(std::uint64_t cycle) {
  while (clock_.Now() < cycle) {
    if (interrupted_ && interrupted_()) {
      Stopped(Stop::kInterrupted);
      continue;
    }
    if (deadline_ && clock_.Now() >= *deadline_) {
      Stopped(Stop::kTimeLimit);
      continue;
    }
    const std::uint64_t next = deadline_ ? std::min(cycle, *deadline_) : cycle;
    const std::uint64_t ticks = clock_.TicksTo(next);
    clock_.Set(next);
    if (ticks > 0) speaker_->Advance(ticks, playedSink_);
  }
  // Keys reach the keyboard only here, at the end of a wait, as in every host
  // that records, so a replay hands each key to the same poll.
  if (replay_) replay_->Deliver(clock_.Now(), *keys_);
}

void VirtualTimeHost::WaitTicks(std::uint64_t ticks) {
  AdvanceTo(clock_.AfterTicks(ticks));
}

void VirtualTimeHost::WaitForKey() {
  if (!keys_->Empty()) return;
  // A key wait lets the queued sound play out before its owner is told,
  // unless a replayed key comes first.
  if (const std::uint64_t ticks = speaker_->TicksUntilDrained(0)) {
    const std::uint64_t drained = clock_.AfterTicks(ticks);
    const auto next = replay_ ? replay_->NextKeyTime() : std::nullopt;
    AdvanceTo(next && *next < drained ? *next : drained);
    return;
  }
  if (rested_) rested_();
  if (interrupted_ && interrupted_()) {
    Stopped(Stop::kInterrupted);
    return;
  }
  const bool replaying = replay_ && replay_->HasKeys();
  if (keySource_ && !replaying && MayAnswerNow()) {
    if (auto press = keySource_->Answer()) {
      keys_->Push(std::move(press->key));
      return;
    }
  }
  resting_ = true;
  Stopped(Stop::kKeyWait);
  resting_ = false;
}

bool VirtualTimeHost::MayAnswerNow() {
  if (answeredAt_ != clock_.Now()) {
    answeredAt_ = clock_.Now();
    answersThere_ = 0;
  }
  if (answersThere_ < kMostAnswersAtOneInstant) {
    ++answersThere_;
    return true;
  }
  if (answersThere_ == kMostAnswersAtOneInstant) {
    ++answersThere_;
    Report("the computer players gave " + std::to_string(kMostAnswersAtOneInstant) +
           " keys at one instant without the program going on; the keyboard waits for the "
           "players");
  }
  return false;
}

void VirtualTimeHost::WaitFrame() {
  AdvanceTo(clock_.NextFrame());
  ++frames_;
  if (frameListener_) frameListener_(frames_);
}

double VirtualTimeHost::TimeOfDay() {
  return clock_.TimeOfDay();
}

void VirtualTimeHost::Report(const std::string& sentence) {
  reports_ << "kegelrace: " << sentence << '\n';
}

}  // namespace kegel

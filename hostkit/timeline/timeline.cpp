/*
 * Decides for each wait of the program how far virtual time runs and which key, if any, comes at
 * its end; it does not sleep itself. A wait method returns a step, the host carries it out and
 * comes back through Played or Paused, and these act on what waiting_ and afterPause_ remember. As
 * an observer of the machine, the timeline also passes the keys taken and the tones queued to the
 * recorder and the replay.
 */
#include "hostkit/timeline/timeline.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kegel {

Timeline::Timeline(double clockSeconds, Pacing pacing) : pacing_(pacing), clock_(clockSeconds) {}

void Timeline::Attach(Machine& machine) {
  machine_ = &machine;
  machine.AddObserver(*this);
}

void Timeline::SetFeeds(Feeds feeds) {
  feeds_ = feeds;
  if (feeds_.recorder != nullptr) {
    feeds_.recorder->SetReporter([this](const std::string& sentence) {
      // report_ is looked up when the recorder speaks, so SetReporter may be called after
      // SetFeeds.
      if (report_) report_(sentence);
    });
  }
}

void Timeline::SetReporter(Reporter report, std::string afterApart) {
  report_ = std::move(report);
  afterApart_ = std::move(afterApart);
}

void Timeline::Start() {
  if (feeds_.replay != nullptr) feeds_.replay->Deliver(clock_.Now(), machine_->Keys());
}

TimelineStep Timeline::Play(Waiting waiting, std::uint64_t until, bool keyEnds) {
  resting_ = false;
  waiting_ = waiting;
  return {TimelineStep::Kind::kPlay, until, keyEnds, {}};
}

TimelineStep Timeline::Pause(AfterPause then, std::chrono::nanoseconds pause) {
  afterPause_ = then;
  return {TimelineStep::Kind::kPause, 0, false, pause};
}

TimelineStep Timeline::Rest() {
  resting_ = true;
  return {TimelineStep::Kind::kRest, 0, false, {}};
}

TimelineStep Timeline::WaitTicks(std::uint64_t ticks) {
  CaughtUpWithoutKeys();
  return Play(Waiting::kTime, clock_.AfterTicks(ticks), false);
}

TimelineStep Timeline::WaitFrame() {
  CaughtUpWithoutKeys();
  return Play(Waiting::kTime, clock_.NextFrame(), false);
}

// The order of the tests matters: a key already queued ends the wait, then comes a replayed key
// that is due, then sound still to be played. Only when none of these applies does time stand
// still, and the rest is checked before the interruption and the key source are asked.
TimelineStep Timeline::WaitForKey() {
  CaughtUpWithoutKeys();
  resting_ = false;
  Keyboard& keys = machine_->Keys();
  if (!keys.Empty()) return {};
  constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t next = Replaying() ? feeds_.replay->NextKeyTime().value_or(kNever) : kNever;
  // Where people watch, a replayed key that the program waits for comes after
  // the pause a person or the computer would take; one that is caught up
  // with comes at once.
  if (caughtUp_ && next <= clock_.Now()) {
    feeds_.replay->Deliver(clock_.Now(), keys, true);
    return {};
  }
  if (pacing_ == Pacing::kWatched && next <= clock_.Now()) {
    VideoFrame frame;
    machine_->Screen().Snapshot(frame);
    return Pause(AfterPause::kReplayKey, frame.cursorShown ? kTypingPause : kThinkingPause);
  }
  // The queued sound plays out first, unless a key comes before its end.
  if (const std::uint64_t ticks = machine_->Speaker().TicksUntilDrained(0)) {
    const std::uint64_t drained = clock_.AfterTicks(ticks);
    // Say the sound ends at 5000 and the next replayed key is due at 3000: time runs to 3000. With
    // kAtOnce, Played then delivers the key; with kWatched it delivers nothing, and the next key
    // wait finds the key due and pauses before it.
    return Play(Waiting::kKey, std::min(drained, next), true);
  }
  // Compared first, because CaughtUpAtRest may stop the replay.
  CheckRest();
  CaughtUpAtRest();
  if (interrupted_ && interrupted_()) return {TimelineStep::Kind::kStop, 0, false, {}};
  // MayAnswerNow counts as it tests, so it stands last and runs just when the key source is about
  // to be asked.
  if (computer_ != nullptr && !Replaying() && MayAnswerNow()) {
    if (auto press = computer_->Answer()) {
      computerKey_ = std::move(press->key);
      return Pause(AfterPause::kComputerKey, PauseBefore(*press));
    }
  }
  return Rest();
}

// At one instant the first 1000 calls return true and leave the count at 1000. Call 1001 reports
// and raises the count to 1001, so later calls there return false in silence. An ask counts even
// if the source gives no key; a new instant starts again from 0.
bool Timeline::MayAnswerNow() {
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
    if (report_) {
      report_("the computer players gave " + std::to_string(kMostAnswersAtOneInstant) +
              " keys at one instant without the program going on; the keyboard waits for the "
              "players");
    }
  }
  return false;
}

void Timeline::PlayTo(std::uint64_t cycle) {
  // Measured before the clock is set, since the ticks are those between the old time and the new
  // one. The clock may move by less than a tick, and then the speaker is left alone.
  const std::uint64_t ticks = clock_.TicksTo(cycle);
  clock_.Set(cycle);
  if (ticks > 0) machine_->Speaker().Advance(ticks, sink_);
}

// A watched key wait gets no replayed key here: its key comes through the pause in WaitForKey.
TimelineStep Timeline::Played() {
  if (feeds_.replay != nullptr) {
    if (pacing_ == Pacing::kAtOnce) {
      feeds_.replay->Deliver(clock_.Now(), machine_->Keys());
    } else if (waiting_ == Waiting::kTime && Replaying()) {
      feeds_.replay->Deliver(clock_.Now(), machine_->Keys(), true);
    }
  }
  return {};
}

TimelineStep Timeline::Paused(bool personCame) {
  // Taken out at once, so that a key meant for this pause cannot come after a later one. If a
  // person came first, the computer's key is dropped.
  const AfterPause then = std::exchange(afterPause_, AfterPause::kNothing);
  if (personCame) return {};
  if (then == AfterPause::kReplayKey) {
    feeds_.replay->Deliver(clock_.Now(), machine_->Keys(), true);
  } else if (then == AfterPause::kComputerKey) {
    PressAfterPause(machine_->Keys(), std::move(computerKey_));
  }
  return {};
}

// During a replay the whole batch is dropped: three keys pressed together stop the replay, and
// none of them reaches the keyboard.
bool Timeline::TakePeoplesKeys(std::deque<std::string>& keys) {
  if (keys.empty()) return false;
  if (Replaying()) {
    // The key hands the game to the people; it does nothing else.
    if (report_) report_("the replay stops at " + feeds_.replay->Progress() + afterApart_);
    feeds_.replay->Stop();
  } else {
    for (std::string& key : keys) machine_->Keys().Push(std::move(key));
  }
  keys.clear();
  return true;
}

void Timeline::CheckRest() {
  if (feeds_.replay == nullptr) return;
  VideoFrame frame;
  machine_->Screen().Snapshot(frame);
  Check(feeds_.replay->Rests(clock_.Now(), frame));
}

void Timeline::CaughtUpAtRest() {
  if (!caughtUp_) return;
  if (Replaying()) feeds_.replay->Stop();
  // Emptied before the call, so the callback runs once even if it leads back here.
  std::exchange(caughtUp_, nullptr)();
}

void Timeline::CaughtUpWithoutKeys() {
  if (caughtUp_ && !Replaying()) std::exchange(caughtUp_, nullptr)();
}

void Timeline::ProgramEnded() {
  CheckRest();
  ended_ = true;
  CaughtUpAtRest();
}

void Timeline::Close() {
  // Play and WaitForKey clear resting_, so a session closed while time runs gets no end line.
  if (feeds_.recorder == nullptr || !(ended_ || resting_)) return;
  VideoFrame frame;
  machine_->Screen().Snapshot(frame);
  feeds_.recorder->End(clock_.Now(), frame);
}

// An empty string means the replay found nothing to report.
void Timeline::Check(const std::string& problem) {
  if (!problem.empty() && report_) report_(problem + afterApart_);
}

void Timeline::KeyTaken(const std::string& key) {
  if (feeds_.recorder == nullptr && feeds_.replay == nullptr) return;
  // The recorder and the replay get the same picture and time for a key; without either, no
  // snapshot is taken.
  VideoFrame frame;
  machine_->Screen().Snapshot(frame);
  if (feeds_.recorder != nullptr) feeds_.recorder->Key(clock_.Now(), key, frame);
  if (feeds_.replay != nullptr) Check(feeds_.replay->Taken(clock_.Now(), key, frame));
}

void Timeline::ToneQueued(const ToneEntry& entry) {
  if (feeds_.recorder != nullptr) feeds_.recorder->Tone(entry);
  if (feeds_.replay != nullptr) feeds_.replay->Tone(entry);
}

}  // namespace kegel

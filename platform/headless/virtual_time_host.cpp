/*
 * Drives the program by a cycle counter instead of a real clock: no wait sleeps. WaitTicks and
 * WaitFrame work out a target cycle and leave it to AdvanceTo, which moves cycles_, stops at the
 * time limit and has the speaker play the music ticks passed on the way. A reached limit, or a key
 * wait that nothing can satisfy, goes through Stopped to the stopped_ handler, which has to be set
 * by then.
 */
#include "platform/headless/virtual_time_host.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

namespace kegel {
namespace {

constexpr std::uint64_t kCyclesPerDay = 86400ULL * kTimerHz;

std::uint64_t CyclesOf(double seconds) {
  return static_cast<std::uint64_t>(std::llround(seconds * kTimerHz));
}

// The first cycle of display frame `frame` (60 frames a second).
std::uint64_t FrameBoundary(std::uint64_t frame) {
  return (frame * kTimerHz + 59) / 60;
}

}  // namespace

VirtualTimeHost::VirtualTimeHost(std::ostream& reports, double clockSeconds)
    : reports_(reports), clockStart_(CyclesOf(clockSeconds)) {}

void VirtualTimeHost::LimitTime(double seconds) {
  deadline_ = cycles_ + CyclesOf(seconds);
}

void VirtualTimeHost::Stopped(Stop why) {
  if (!stopped_) throw std::logic_error("the program stopped with no one to go on with it");
  stopped_(why);
}

void VirtualTimeHost::AdvanceTo(std::uint64_t cycle) {
  while (cycles_ < cycle) {
    // The handler must lift or move the deadline, or throw. If it returns with the limit still
    // reached, this loop calls it again.
    if (deadline_ && cycles_ >= *deadline_) {
      Stopped(Stop::kTimeLimit);
      continue;
    }
    const std::uint64_t next = deadline_ ? std::min(cycle, *deadline_) : cycle;
    // Counts the tick boundaries crossed, so many short steps play as many ticks as one long step.
    const std::uint64_t ticks = next / kCyclesPerMusicTick - cycles_ / kCyclesPerMusicTick;
    cycles_ = next;
    if (ticks > 0) speaker_->Advance(ticks, playedSink_);
  }
}

void VirtualTimeHost::WaitTicks(std::uint64_t ticks) {
  // Counted from the start of the running tick: a wait of 1 ends at the next boundary, which may
  // be less than a full tick away, and 0 is taken as 1.
  AdvanceTo((cycles_ / kCyclesPerMusicTick + std::max<std::uint64_t>(ticks, 1)) *
            kCyclesPerMusicTick);
}

void VirtualTimeHost::WaitForKey() {
  if (!keys_->Empty()) return;
  // A key wait lets the queued sound play out before its owner is told.
  if (const std::uint64_t ticks = speaker_->TicksUntilDrained(0)) {
    // Returning here does not promise a key; the keyboard may still be empty.
    WaitTicks(ticks);
    return;
  }
  Stopped(Stop::kKeyWait);
}

void VirtualTimeHost::WaitFrame() {
  // The boundary is rounded up, so dividing it back gives that same frame and the next wait moves
  // on to the one after.
  AdvanceTo(FrameBoundary(cycles_ * 60 / kTimerHz + 1));
  ++frames_;
  if (frameListener_) frameListener_(frames_);
}

double VirtualTimeHost::TimeOfDay() {
  const std::uint64_t now = (clockStart_ + cycles_) % kCyclesPerDay;
  return static_cast<double>(now / kCyclesPerClockTick * kCyclesPerClockTick) / kTimerHz;
}

void VirtualTimeHost::Report(const std::string& sentence) {
  reports_ << "kegelrace: " << sentence << '\n';
}

}  // namespace kegel

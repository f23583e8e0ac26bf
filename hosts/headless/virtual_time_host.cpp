/*
 * Carries out the timeline's steps for each wait of the program, moving virtual time forward
 * without real delay. Every wait goes through Carry, which feeds each finished step back to the
 * timeline until it says to return. When time may not pass, the owner's stop handler is called; it
 * returns to resume the wait or throws to end the program.
 */
#include "hosts/headless/virtual_time_host.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "os/report.h"

namespace kegel {

VirtualTimeHost::VirtualTimeHost(std::ostream& reports, double clockSeconds)
    : reports_(reports), timeline_(clockSeconds, Pacing::kAtOnce) {
  timeline_.SetReporter([this](const std::string& sentence) { Report(sentence); });
}

void VirtualTimeHost::LimitTime(double seconds) {
  deadline_ = timeline_.Now() + static_cast<std::uint64_t>(std::llround(seconds * kTimerHz));
}

void VirtualTimeHost::Stopped(Stop why) {
  if (!stopped_) throw std::logic_error("the program stopped with no one to go on with it");
  stopped_(why);
}

void VirtualTimeHost::AdvanceTo(std::uint64_t cycle) {
  // The loop checks everything again after each stop, because the handler may have set a new
  // limit. A wait of 100 cycles with the limit at 60 plays to 60, stops, then plays the other 40
  // once the limit allows. A wait ending exactly at the limit returns, and the next one stops.
  while (timeline_.Now() < cycle) {
    if (interrupted_ && interrupted_()) {
      Stopped(Stop::kInterrupted);
      continue;
    }
    if (deadline_ && timeline_.Now() >= *deadline_) {
      Stopped(Stop::kTimeLimit);
      continue;
    }
    timeline_.PlayTo(deadline_ ? std::min(cycle, *deadline_) : cycle);
  }
}

void VirtualTimeHost::Carry(TimelineStep step) {
  for (;;) {
    switch (step.kind) {
      case TimelineStep::Kind::kReturn:
        return;
      case TimelineStep::Kind::kPlay:
        AdvanceTo(step.until);
        step = timeline_.Played();
        break;
      case TimelineStep::Kind::kPause:
        // Nobody watches: the pause takes no time, and no person comes first.
        step = timeline_.Paused(false);
        break;
      case TimelineStep::Kind::kRest:
        Stopped(Stop::kKeyWait);
        return;
      case TimelineStep::Kind::kStop:
        Stopped(Stop::kInterrupted);
        return;
    }
  }
}

void VirtualTimeHost::WaitTicks(std::uint64_t ticks) {
  Carry(timeline_.WaitTicks(ticks));
}

void VirtualTimeHost::WaitForKey() {
  Carry(timeline_.WaitForKey());
}

void VirtualTimeHost::WaitFrame() {
  Carry(timeline_.WaitFrame());
  ++frames_;
  if (frameListener_) frameListener_(frames_);
}

double VirtualTimeHost::TimeOfDay() {
  return timeline_.TimeOfDay();
}

void VirtualTimeHost::Report(const std::string& sentence) {
  ReportLine(reports_, sentence);
}

}  // namespace kegel

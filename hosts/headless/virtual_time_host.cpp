/*
 * Hands the program's waits to carrier_, which calls back to ask how far time may pass. Stops go
 * to the owner's handler, and the wait goes on when it returns.
 */
#include "hosts/headless/virtual_time_host.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "os/report.h"

namespace kegel {

VirtualTimeHost::VirtualTimeHost(std::ostream& reports, double clockSeconds)
    : reports_(reports), carrier_(clockSeconds, CarrierOptions{}, *this) {
  carrier_.Line().SetReporter([this](const std::string& sentence) { Report(sentence); });
}

void VirtualTimeHost::LimitTime(double seconds) {
  // Kept as an absolute cycle count, so a new call measures from the current time and replaces the
  // earlier limit.
  deadline_ = Cycles() + static_cast<std::uint64_t>(std::llround(seconds * kTimerHz));
}

void VirtualTimeHost::Stopped(Stop why) {
  if (!stopped_) throw std::logic_error("the program stopped with no one to go on with it");
  stopped_(why);
}

void VirtualTimeHost::Closed() {
  throw std::logic_error("the host of virtual time is never closed");
}

// Each stop is followed by a fresh look, as the handler may have moved the limit. At cycle 100
// with a deadline of 150, an `until` of 400 gives 150.
std::uint64_t VirtualTimeHost::MayPlayTo(std::uint64_t until) {
  for (;;) {
    if (interrupted_ && interrupted_()) {
      Stopped(Stop::kInterrupted);
    } else if (deadline_ && Cycles() >= *deadline_) {
      Stopped(Stop::kTimeLimit);
    } else {
      return deadline_ ? std::min(until, *deadline_) : until;
    }
  }
}

void VirtualTimeHost::WaitTicks(std::uint64_t ticks) {
  carrier_.WaitTicks(ticks);
}

void VirtualTimeHost::WaitForKey() {
  carrier_.WaitForKey();
}

void VirtualTimeHost::WaitFrame() {
  carrier_.WaitFrame();
  ++frames_;
  if (frameListener_) frameListener_(frames_);
}

double VirtualTimeHost::TimeOfDay() {
  return carrier_.Line().TimeOfDay();
}

void VirtualTimeHost::Report(const std::string& sentence) {
  ReportLine(reports_, sentence);
}

}  // namespace kegel

/*
 * Wires the host, machine and protocol together, then serves the protocol until it returns; with a
 * WAV path given, the played sound goes to a recorder that is finished at the end.
 */
#include "platform/headless/session.h"

namespace kegel {

HeadlessSession::HeadlessSession(const HeadlessOptions& options, Program program, std::istream& in,
                                 std::ostream& out, std::ostream& err)
    : program_(std::move(program)),
      host_(err, options.clockSeconds),
      machine_(host_, options.adapter, options.gameDirectory),
      protocol_(machine_, host_, options.bare, in, out) {
  host_.Attach(machine_.Keys(), machine_.Speaker());
  machine_.Screen().SetPhosphor(options.phosphor);
  if (!options.wavPath.empty()) {
    recorder_.emplace(options.wavPath);
    host_.SetPlayedSink(&*recorder_);
  }
}

// The exit status is 1 only when the recording could not be finished, and the reason is then
// reported through the host.
int HeadlessSession::Run() {
  protocol_.Serve(program_);
  if (!recorder_) return 0;
  const auto written = recorder_->Finish(machine_.Speaker());
  if (written) return 0;
  host_.Report(written.Why());
  return 1;
}

}  // namespace kegel

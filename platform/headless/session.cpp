#include "platform/headless/session.h"

namespace kegel {

HeadlessSession::HeadlessSession(const HeadlessOptions& options, Program program, std::istream& in,
                                 std::ostream& out, std::ostream& err)
    : interrupted_(options.interrupted ? options.interrupted : [] { return false; }),
      program_(std::move(program)),
      host_(err, options.clockSeconds),
      machine_(host_, options.adapter, options.gameDirectory),
      protocol_(machine_, host_, options.bare, in, out) {
  host_.Attach(machine_.Keys(), machine_.Speaker());
  host_.SetInterruption(interrupted_);
  if (!options.wavPath.empty()) {
    recorder_.emplace(options.wavPath);
    host_.SetPlayedSink(&*recorder_);
  }
}

int HeadlessSession::Run() {
  protocol_.Serve(program_);
  if (!recorder_ || interrupted_()) return 0;
  const auto written = recorder_->Finish(machine_.Speaker(), interrupted_);
  if (written) return 0;
  host_.Report(written.Why());
  return 1;
}

}  // namespace kegel

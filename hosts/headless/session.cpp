/*
 * Wires host, machine, protocol and optional recorder together, then lets the protocol drive the
 * program. After the session the timeline is closed before any WAV file is written.
 */
#include "hosts/headless/session.h"

namespace kegel {

// Members are built in the order the class declares them, which matters because the machine takes
// the host and the protocol takes both. interrupted_ always holds a callable, so Run can call it
// unchecked.
HeadlessSession::HeadlessSession(const HeadlessOptions& options, Program program, std::istream& in,
                                 std::ostream& out, std::ostream& err)
    : options_(options),
      interrupted_(options.interrupted ? options.interrupted : [] { return false; }),
      program_(std::move(program)),
      host_(err, options.clockSeconds),
      machine_(host_, options.adapter, options.gameDirectory),
      protocol_(machine_, host_, options.bare, in, out) {
  host_.Attach(machine_);
  host_.SetInterruption(interrupted_);
  machine_.Screen().SetPhosphor(options.phosphor);
  if (!options.wavPath.empty()) {
    recorder_.emplace(options.wavPath);
    host_.Waits().SetPlayedSink(&*recorder_);
  }
  Timeline& waits = host_.Waits();
  waits.SetKeySource(options.computer);
  waits.SetFeeds({options.recorder, options.replay});
  if (ReplayFeed* replay = options.replay) {
    protocol_.RefuseKeysWhile([replay] { return replay->HasKeys(); });
  }
}

int HeadlessSession::Run() {
  Timeline& waits = host_.Waits();
  protocol_.Serve([this, &waits](Machine& machine) {
    waits.Start();
    const int code = program_(machine);
    // Skipped when the session ends by an exception inside the program; Close below runs in either
    // case.
    waits.ProgramEnded();
    return code;
  });
  waits.Close();
  if (!recorder_ || interrupted_()) return 0;
  const auto written = recorder_->Finish(machine_.Speaker(), interrupted_);
  if (written) return 0;
  host_.Report(written.Why());
  return 1;
}

}  // namespace kegel

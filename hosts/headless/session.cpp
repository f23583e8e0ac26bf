#include "hosts/headless/session.h"

namespace kegel {

HeadlessSession::HeadlessSession(const HeadlessOptions& options, Program program, std::istream& in,
                                 std::ostream& out, std::ostream& err)
    : options_(options),
      interrupted_(options.interrupted ? options.interrupted : [] { return false; }),
      program_(std::move(program)),
      host_(err, options.clockSeconds),
      machine_(host_, options.adapter, options.gameDirectory),
      protocol_(machine_, host_, options.bare, in, out) {
  host_.Attach(machine_.Keys(), machine_.Speaker());
  host_.SetInterruption(interrupted_);
  machine_.Screen().SetPhosphor(options.phosphor);
  if (!options.wavPath.empty()) {
    recorder_.emplace(options.wavPath);
    host_.SetPlayedSink(&*recorder_);
  }
  host_.SetKeySource(options.computer);
  KeyRecorder* keys = options.recorder;
  ReplayFeed* replay = options.replay;
  if (keys) keys->SetReporter([this](const std::string& sentence) { host_.Report(sentence); });
  if (replay) {
    host_.SetReplay(replay, [this] { Rested(); });
    protocol_.RefuseKeysWhile([replay] { return replay->HasKeys(); });
  }
  if (keys || replay) machine_.AddObserver(*this);
}

void HeadlessSession::KeyTaken(const std::string& key) {
  VideoFrame frame;
  machine_.Screen().Snapshot(frame);
  if (options_.recorder) options_.recorder->Key(host_.Cycles(), key, frame);
  if (!options_.replay) return;
  const std::string problem = options_.replay->Taken(host_.Cycles(), key, frame);
  if (!problem.empty()) host_.Report(problem);
}

void HeadlessSession::ToneQueued(const ToneEntry& entry) {
  if (options_.recorder) options_.recorder->Tone(entry);
  if (options_.replay) options_.replay->Tone(entry);
}

void HeadlessSession::Rested() {
  VideoFrame frame;
  machine_.Screen().Snapshot(frame);
  const std::string problem = options_.replay->Rests(host_.Cycles(), frame);
  if (!problem.empty()) host_.Report(problem);
}

int HeadlessSession::Run() {
  bool ended = false;
  protocol_.Serve([this, &ended](Machine& machine) {
    if (options_.replay) options_.replay->Deliver(host_.Cycles(), machine.Keys());
    const int code = program_(machine);
    if (options_.replay) Rested();
    ended = true;
    return code;
  });
  // The session ends with the program at rest: where a replay will find it.
  if (options_.recorder && (ended || host_.Resting())) {
    VideoFrame frame;
    machine_.Screen().Snapshot(frame);
    options_.recorder->End(host_.Cycles(), frame);
  }
  if (!recorder_ || interrupted_()) return 0;
  const auto written = recorder_->Finish(machine_.Speaker(), interrupted_);
  if (written) return 0;
  host_.Report(written.Why());
  return 1;
}

}  // namespace kegel

#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "hostkit/run/run_options.h"
#include "hosts/headless/control_protocol.h"
#include "hosts/headless/virtual_time_host.h"
#include "hosts/headless/wav_recorder.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace kegel {

// How the headless program runs: always on virtual time, from the time of
// day `clockSeconds`.
struct HeadlessOptions : RunOptions {
  bool bare = false;
  std::string wavPath;
  std::filesystem::path gameDirectory = ".";
  // Asked while the program runs and while the WAV file is written: true once
  // the session is to end at once (a signal asked for it).
  std::function<bool()> interrupted;
};

// The headless program: a machine on the virtual-time host with no window and
// no sound device, driven line by line by the control protocol, and with
// --wav the recorder of its sound; with --record the recorder of its keys,
// with --replay the keys of a recording.
class HeadlessSession final {
 public:
  // Runs `program` (unless bare) at the first `run`.
  HeadlessSession(const HeadlessOptions& options, Program program, std::istream& in,
                  std::ostream& out, std::ostream& err);
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // The whole session, until `quit` or the end of the input; then the --wav
  // file is written.  Returns the exit status: 1 when the file could not be
  // written, else 0.  An interruption ends the program where it is, and the
  // WAV file is not written (nor left half-written).
  int Run();

 private:
  HeadlessOptions options_;
  std::function<bool()> interrupted_;
  Program program_;
  VirtualTimeHost host_;
  Machine machine_;
  ControlProtocol protocol_;
  std::optional<WavRecorder> recorder_;
};

}  // namespace kegel

// Program entry: reads the options, finds the game directory and runs the
// program on the chosen host.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "computer/computer_player.h"
#include "frame/options.h"
#include "frame/program.h"
#include "platform/game_directory.h"
#include "platform/headless/session.h"
#include "platform/recording.h"
#include "platform/replay_feed.h"
#include "platform/sdl/real_time.h"
#include "platform/sdl/window_host.h"

namespace {

// Also the status when a recording cannot be read, merged with the options or created.
constexpr int kUsageError = 2;

// Lists the candidates in order: the one found from the running program's own path, then two
// directories fixed at build time.
std::vector<std::filesystem::path> ShippedDirectories() {
  std::vector<std::filesystem::path> directories;
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // Two parents up from the binary, then into share: /opt/k/bin/kegelrace gives
  // /opt/k/share/kegelrace. When the link cannot be read, the error code is set instead of an
  // exception being thrown, and this entry is left out.
  if (!error) directories.push_back(executable.parent_path().parent_path() / "share/kegelrace");
  directories.emplace_back(KEGEL_DATA_DIR);
  directories.emplace_back(KEGEL_SOURCE_DATA_DIR);
  return directories;
}

int Refuse(const std::string& sentence) {
  std::cerr << "kegelrace: " << sentence << "\n";
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = kegel::ParseOptions(argc, argv);
  // The result holds either the options or an error sentence. A bad command line sends the usage
  // text to standard error, while asking for help sends it to standard output and succeeds.
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "kegelrace: " << *error << "\n" << kegel::UsageText();
    return kUsageError;
  }
  kegel::Options options = std::get<kegel::Options>(parsed);
  if (options.help) {
    std::cout << kegel::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "kegelrace 1.0\n";
    return 0;
  }
  // A recording is read, and a new one created, before anything of the game
  // directory is looked at, so a bad one leaves it untouched.
  std::optional<kegel::ReplayFeed> replay;
  std::optional<double> clockSeconds = options.clockSeconds;
  if (!options.replayPath.empty()) {
    auto read = kegel::ReadRecording(options.replayPath);
    if (const auto* error = std::get_if<std::string>(&read)) return Refuse(*error);
    auto& recording = std::get<kegel::Recording>(read);
    // The merge can fail even when the recording itself was read, so the message names the file
    // and the line its options stand on.
    auto merged = kegel::WithRecordedOptions(options, recording.options);
    if (const auto* error = std::get_if<std::string>(&merged)) {
      return Refuse(options.replayPath + ": line " + std::to_string(recording.optionsLine) + ": " +
                    *error);
    }
    // From here on the merged options apply, and the recording's clock replaces one given on the
    // command line.
    options = std::get<kegel::Options>(merged);
    clockSeconds = recording.clockSeconds;
    // The recording is moved away here, so its options, line number and clock have to be read
    // before this.
    replay.emplace(std::move(recording), options.replayPath);
  }
  // Makes sure there is a value wherever clockSeconds is dereferenced below: when recording and in
  // a window. Without a given clock, a headless recording starts at 0 and a window at the local
  // time. A headless run that records nothing may leave it empty and falls back to 0 later.
  if (!clockSeconds && (!options.recordPath.empty() || !options.headless)) {
    clockSeconds = options.headless ? 0 : kegel::LocalSecondsSinceMidnight();
  }
  std::unique_ptr<kegel::KeyRecorder> recorder;
  // Created after the merge, so that recording during a replay stores the merged options and the
  // replayed clock.
  if (!options.recordPath.empty()) {
    std::string error;
    recorder = kegel::KeyRecorder::Create(options.recordPath, kegel::RecordedOptions(options),
                                          *clockSeconds, error);
    if (!recorder) return Refuse(error);
  }
  std::optional<kegel::ComputerPlayer> computer;
  if (options.computers > 0) {
    computer.emplace(kegel::ComputerSeats{options.computers, options.computerLevels});
  }
  const auto program = [&computer](kegel::Machine& machine) {
    if (!computer) return kegel::RunProgram(machine);
    return kegel::RunProgram(
        machine, [&computer](const kegel::ProgramContext* context) { computer->Watch(context); });
  };
  // The hosts get plain pointers, null when there is no computer player or replay. The objects
  // belong to main and are declared before the host starts, so they outlive the run.
  kegel::KeySource* player = computer ? &*computer : nullptr;
  kegel::ReplayFeed* feed = replay ? &*replay : nullptr;

  const auto gameDirectory = kegel::ResolveGameDirectory(
      std::filesystem::current_path(), kegel::UserGameDirectory(), ShippedDirectories());
  if (options.headless) {
    kegel::HeadlessOptions headless;
    headless.bare = options.bare;
    headless.adapter = options.adapter;
    headless.clockSeconds = clockSeconds.value_or(0);
    headless.wavPath = options.wavPath;
    headless.gameDirectory = gameDirectory;
    headless.program = program;
    headless.computer = player;
    headless.recorder = recorder.get();
    headless.replay = feed;
    kegel::HeadlessSession session(headless, std::cin, std::cout, std::cerr);
    return session.Run();
  }
  kegel::WindowOptions window;
  window.windowed = options.windowed;
  window.adapter = options.adapter;
  window.mute = options.mute;
  window.volume = options.volume;
  window.program = program;
  window.computer = player;
  window.recorder = recorder.get();
  window.replay = feed;
  window.clockSeconds = *clockSeconds;
  return kegel::RunWindowed(window, gameDirectory);
}

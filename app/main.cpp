// Program entry: reads the options, finds the game directory and runs the
// program on the chosen host.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/options.h"
#include "computer/computer_player.h"
#include "frame/program.h"
#include "platform/game_directory.h"
#include "platform/headless/session.h"
#include "platform/recording.h"
#include "platform/replay_feed.h"
#include "platform/sdl/real_time.h"
#include "platform/sdl/window_host.h"

namespace {

constexpr int kUsageError = 2;

std::vector<std::filesystem::path> ShippedDirectories() {
  std::vector<std::filesystem::path> directories;
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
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
  if (!parsed) {
    std::cerr << "kegelrace: " << parsed.Why() << "\n" << kegel::UsageText();
    return kUsageError;
  }
  kegel::Options options = *parsed;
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
    auto recording = kegel::ReadRecording(options.replayPath);
    if (!recording) return Refuse(recording.Why());
    const auto merged = kegel::WithRecordedOptions(options, recording->options);
    if (!merged) {
      return Refuse(options.replayPath + ": line " + std::to_string(recording->optionsLine) + ": " +
                    merged.Why());
    }
    options = *merged;
    clockSeconds = recording->clockSeconds;
    replay.emplace(std::move(*recording), options.replayPath);
  }
  // The window's time of day comes from the wall clock; a recording starts
  // its virtual time there.
  if (!clockSeconds) {
    clockSeconds = options.headless ? 0 : kegel::LocalSecondsSinceMidnight();
  }
  std::unique_ptr<kegel::KeyRecorder> recorder;
  if (!options.recordPath.empty()) {
    auto created = kegel::KeyRecorder::Create(options.recordPath, kegel::RecordedOptions(options),
                                              *clockSeconds);
    if (!created) return Refuse(created.Why());
    recorder = std::move(*created);
  }
  std::optional<kegel::ComputerPlayer> computer;
  if (options.computers > 0) {
    computer.emplace(kegel::ComputerSeats{options.computers, options.computerLevels});
  }
  const kegel::Program program = [&computer](kegel::Machine& machine) {
    if (!computer) return kegel::RunProgram(machine);
    return kegel::RunWatchedProgram(
        machine, [&computer](const kegel::ProgramContext* context) { computer->Watch(context); });
  };
  kegel::KeySource* player = computer ? &*computer : nullptr;
  kegel::ReplayFeed* feed = replay ? &*replay : nullptr;

  const auto gameDirectory = kegel::ResolveGameDirectory(
      std::filesystem::current_path(), kegel::UserGameDirectory(), ShippedDirectories());
  if (options.headless) {
    kegel::HeadlessOptions headless;
    headless.bare = options.bare;
    headless.adapter = options.adapter;
    headless.clockSeconds = *clockSeconds;
    headless.wavPath = options.wavPath;
    headless.gameDirectory = gameDirectory;
    headless.computer = player;
    headless.recorder = recorder.get();
    headless.replay = feed;
    kegel::HeadlessSession session(headless, program, std::cin, std::cout, std::cerr);
    return session.Run();
  }
  kegel::WindowOptions window;
  window.windowed = options.windowed;
  window.adapter = options.adapter;
  window.mute = options.mute;
  window.volume = options.volume;
  window.computer = player;
  window.recorder = recorder.get();
  window.replay = feed;
  window.clockSeconds = *clockSeconds;
  return kegel::RunWindowed(window, gameDirectory, program);
}

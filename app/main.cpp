// Program entry: reads the options and the settings file, finds the game
// directory and runs the program on the chosen host.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/options.h"
#include "app/serve.h"
#include "app/window_settings.h"
#include "computer/computer_player.h"
#include "frame/program.h"
#include "hostkit/config_file/settings_file.h"
#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "hostkit/run/run_options.h"
#include "hostkit/time/real_time.h"
#include "hosts/headless/session.h"
#include "hosts/headless/stop_signals.h"
#include "hosts/terminal/joined_terminal.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/window/joined_window.h"
#include "hosts/window/picture/screenshot.h"
#include "hosts/window/run_windowed.h"
#include "os/game_directory.h"
#include "os/report.h"
#include "os/temporary_file.h"

namespace {

constexpr int kUsageError = 2;

// Where the shipped game files are: where they were installed with the
// program, found from where the program is; for the program in its build
// tree also the source tree's data/.
std::vector<std::filesystem::path> ShippedDirectories() {
  std::vector<std::filesystem::path> directories;
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    directories.push_back((executable.parent_path() / KEGEL_DATA_FROM_PROGRAM).lexically_normal());
  }
#ifdef KEGEL_SOURCE_DATA_DIR
  directories.emplace_back(KEGEL_SOURCE_DATA_DIR);
#endif
  return directories;
}

// The window's options from the command line and the settings file, whose
// complaints go to standard error, a line each.
kegel::WindowOptions WindowOptionsFor(const kegel::Options& options) {
  kegel::Settings settings;
  auto path = kegel::SettingsPath();
  if (path) {
    kegel::RemoveStaleTemporaryFilesOf(*path);
    kegel::SettingsRead read = kegel::LoadSettings(*path);
    for (const std::string& warning : read.warnings) {
      kegel::ReportLine(path->string() + ": " + warning);
    }
    settings = std::move(read.settings);
    // What is no settings file is not replaced by one at the end either.
    if (read.leaveAlone) path.reset();
  }
  kegel::WindowOptions window = kegel::WindowOptionsFrom(options, settings);
  window.settingsPath = path;
  if (const auto pictures = kegel::PicturesDirectory()) {
    window.screenshotDirectory = *pictures / "kegelrace";
  }
  return window;
}

int Refuse(const std::string& sentence) {
  kegel::ReportLine(sentence);
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = kegel::ParseOptions(argc, argv);
  if (!parsed) {
    kegel::ReportLine(parsed.Why() + " (try 'kegelrace --help')");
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
  if (options.serve) {
    std::vector<std::filesystem::path> pages;
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
      pages.push_back(
          (executable.parent_path() / KEGEL_DATA_FROM_PROGRAM / "page").lexically_normal());
    }
#ifdef KEGEL_SOURCE_DATA_DIR
    pages.emplace_back(std::filesystem::path(KEGEL_SOURCE_DATA_DIR).parent_path() / "build-web");
#endif
    return kegel::Serve(options, ShippedDirectories(), pages);
  }
  if (options.join) {
    // A seat in a room runs no program here: the room's is played.
    const kegel::WindowOptions window = WindowOptionsFor(options);
    if (!options.terminal) return kegel::RunJoinedWindow(window, *options.join);
    kegel::TerminalOptions terminal;
    terminal.adapter = window.adapter;
    terminal.mute = window.mute;
    terminal.volume = window.volume;
    terminal.screenReader = options.screenReader;
    return kegel::RunJoinedTerminal(terminal, *options.join);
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
  if (!clockSeconds) clockSeconds = options.headless ? 0 : kegel::LocalSecondsSinceMidnight();
  std::optional<kegel::WindowOptions> window;
  if (!options.headless) window = WindowOptionsFor(options);
  // What the host runs the program with, filled in once: for the window and
  // the terminal the window's options (whose adapter and phosphor come from
  // the settings file too), for the headless program the command line's.
  kegel::RunOptions headlessRun;
  headlessRun.adapter = options.adapter.value_or(kegel::Adapter::kVga);
  headlessRun.phosphor = options.phosphor.value_or(kegel::Phosphor::kGreen);
  kegel::RunOptions& run = window ? *window : headlessRun;
  run.clockSeconds = *clockSeconds;
  std::unique_ptr<kegel::KeyRecorder> recorder;
  if (!options.recordPath.empty()) {
    auto created = kegel::KeyRecorder::Create(
        options.recordPath, kegel::RecordedOptions(options, run.adapter), run.clockSeconds);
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
  run.computer = computer ? &*computer : nullptr;
  run.recorder = recorder.get();
  run.replay = replay ? &*replay : nullptr;

  const auto gameDirectory = kegel::ResolveGameDirectory(
      std::filesystem::current_path(), kegel::UserGameDirectory(), ShippedDirectories());
  kegel::RemoveStaleTemporaryFiles(gameDirectory);
  if (options.headless) {
    // The headless program answers the same to the same commands and options
    // everywhere, so the settings file plays no part.
    const kegel::HeadlessOptions headless{run, options.bare, options.wavPath, gameDirectory,
                                          [] { return kegel::StopSignal() != 0; }};
    kegel::CatchStopSignals();
    int status = 0;
    {
      kegel::HeadlessSession session(headless, program, std::cin, std::cout, std::cerr);
      status = session.Run();
    }
    if (const int signal = kegel::StopSignal()) {
      // A recording the session never put in place leaves nothing behind.
      recorder.reset();
      kegel::EndBySignal(signal);
    }
    return status;
  }
  if (options.terminal) {
    const kegel::TerminalOptions terminal{run, window->mute, window->volume, options.screenReader};
    return kegel::RunTerminal(terminal, gameDirectory, program);
  }
  return kegel::RunWindowed(*window, gameDirectory, program);
}

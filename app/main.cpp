// Program entry: reads the options, finds the game directory and runs the
// program on the chosen host.
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/options.h"
#include "frame/program.h"
#include "platform/game_directory.h"
#include "platform/headless/session.h"
#include "platform/headless/stop_signals.h"
#include "platform/sdl/window_host.h"
#include "platform/temporary_file.h"

namespace {

std::vector<std::filesystem::path> ShippedDirectories() {
  std::vector<std::filesystem::path> directories;
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) directories.push_back(executable.parent_path().parent_path() / "share/kegelrace");
  directories.emplace_back(KEGEL_DATA_DIR);
  directories.emplace_back(KEGEL_SOURCE_DATA_DIR);
  return directories;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = kegel::ParseOptions(argc, argv);
  if (!parsed) {
    std::cerr << "kegelrace: " << parsed.Why() << "\n" << kegel::UsageText();
    return 2;
  }
  const kegel::Options& options = *parsed;
  if (options.help) {
    std::cout << kegel::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "kegelrace 1.0\n";
    return 0;
  }
  const auto gameDirectory = kegel::ResolveGameDirectory(
      std::filesystem::current_path(), kegel::UserGameDirectory(), ShippedDirectories());
  kegel::RemoveStaleTemporaryFiles(gameDirectory);
  if (options.headless) {
    kegel::HeadlessOptions headless;
    headless.bare = options.bare;
    headless.adapter = options.adapter;
    headless.clockSeconds = options.clockSeconds.value_or(0);
    headless.wavPath = options.wavPath;
    headless.gameDirectory = gameDirectory;
    headless.interrupted = [] { return kegel::StopSignal() != 0; };
    kegel::CatchStopSignals();
    int status = 0;
    {
      kegel::HeadlessSession session(headless, kegel::RunProgram, std::cin, std::cout, std::cerr);
      status = session.Run();
    }
    if (const int signal = kegel::StopSignal()) kegel::EndBySignal(signal);
    return status;
  }
  kegel::WindowOptions window;
  window.windowed = options.windowed;
  window.adapter = options.adapter;
  window.mute = options.mute;
  window.volume = options.volume;
  return kegel::RunWindowed(window, gameDirectory, kegel::RunProgram);
}

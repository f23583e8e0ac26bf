// Program entry: reads the options, finds the game directory and runs the
// program on the chosen host.
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/options.h"
#include "frame/program.h"
#include "platform/game_directory.h"
#include "platform/headless/session.h"
#include "platform/sdl/window_host.h"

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
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "kegelrace: " << *error << "\n" << kegel::UsageText();
    return 2;
  }
  const auto& options = std::get<kegel::Options>(parsed);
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
  if (options.headless) {
    kegel::HeadlessOptions headless;
    headless.bare = options.bare;
    headless.adapter = options.adapter;
    headless.clockSeconds = options.clockSeconds.value_or(0);
    headless.wavPath = options.wavPath;
    headless.gameDirectory = gameDirectory;
    kegel::HeadlessSession session(headless, kegel::RunProgram, std::cin, std::cout, std::cerr);
    return session.Run();
  }
  kegel::WindowOptions window;
  window.windowed = options.windowed;
  window.adapter = options.adapter;
  window.mute = options.mute;
  window.volume = options.volume;
  return kegel::RunWindowed(window, gameDirectory, kegel::RunProgram);
}

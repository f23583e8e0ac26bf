// Program entry: reads the options and the settings file, finds the game
// directory and runs the program on the chosen host.
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/options.h"
#include "app/window_settings.h"
#include "frame/program.h"
#include "platform/game_directory.h"
#include "platform/headless/session.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/window_host.h"
#include "platform/settings_file.h"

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

// The window's options from the command line and the settings file, whose
// complaints go to standard error, a line each.
kegel::WindowOptions WindowOptionsFor(const kegel::Options& options) {
  kegel::Settings settings;
  const auto path = kegel::SettingsPath();
  if (path) {
    std::vector<std::string> warnings;
    settings = kegel::LoadSettings(*path, warnings);
    for (const std::string& warning : warnings) {
      std::cerr << "kegelrace: " << path->string() << ": " << warning << "\n";
    }
  }
  kegel::WindowOptions window = kegel::WindowOptionsFrom(options, settings);
  window.settingsPath = path;
  if (const auto pictures = kegel::PicturesDirectory()) {
    window.screenshotDirectory = *pictures / "kegelrace";
  }
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = kegel::ParseOptions(argc, argv);
  if (!parsed) {
    std::cerr << "kegelrace: " << parsed.Why() << " (try 'kegelrace --help')\n";
    return kUsageError;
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
  if (options.headless) {
    // The headless program answers the same to the same commands and options
    // everywhere, so the settings file plays no part.
    kegel::HeadlessOptions headless;
    headless.bare = options.bare;
    headless.adapter = options.adapter.value_or(kegel::Adapter::kVga);
    headless.phosphor = options.phosphor.value_or(kegel::Phosphor::kGreen);
    headless.clockSeconds = options.clockSeconds.value_or(0);
    headless.wavPath = options.wavPath;
    headless.gameDirectory = gameDirectory;
    kegel::HeadlessSession session(headless, kegel::RunProgram, std::cin, std::cout, std::cerr);
    return session.Run();
  }
  return kegel::RunWindowed(WindowOptionsFor(options), gameDirectory, kegel::RunProgram);
}

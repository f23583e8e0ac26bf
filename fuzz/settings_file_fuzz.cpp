// Reads arbitrary bytes as a settings file and rewrites its window lines: each
// warning is one short sentence without a control character, and no more
// warnings come than lines; the rewritten file gives the new window values and
// every other setting as before, and rewriting it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "hostkit/config_file/settings_file.h"

namespace {

// A warning quotes at most one word, shortened.
constexpr std::size_t kMostWarningBytes = 300;

std::size_t Lines(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = text.find('\n', at);
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  return lines;
}

void CheckWarnings(const std::vector<std::string>& warnings, std::string_view text) {
  Check(warnings.size() <= Lines(text));
  for (const std::string& warning : warnings) {
    Check(!warning.empty() && warning.size() <= kMostWarningBytes);
    for (const char c : warning) {
      const auto byte = static_cast<unsigned char>(c);
      Check(byte >= 0x20 && byte != 0x7F);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kegel::SettingsRead first = kegel::ParseSettings(text);
  const kegel::Settings& read = first.settings;
  CheckWarnings(first.warnings, text);

  kegel::Settings window;
  window.fullScreen = size % 2 == 0;
  window.windowX = -static_cast<int>(size % 1000);
  window.windowY = 7;
  window.windowWidth = 1024;
  window.windowHeight = 768;
  const auto entries = kegel::WindowEntries(window);
  const std::string rewritten = kegel::WithEntries(text, entries);
  Check(kegel::WithEntries(rewritten, entries) == rewritten);
  const kegel::SettingsRead second = kegel::ParseSettings(rewritten);
  const kegel::Settings& reread = second.settings;
  CheckWarnings(second.warnings, rewritten);
  Check(reread.fullScreen == window.fullScreen && reread.windowX == window.windowX &&
        reread.windowY == window.windowY && reread.windowWidth == window.windowWidth &&
        reread.windowHeight == window.windowHeight);
  Check(reread.adapter == read.adapter && reread.phosphor == read.phosphor &&
        reread.volume == read.volume && reread.mute == read.mute);
  return 0;
}

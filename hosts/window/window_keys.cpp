// The window's own keys: help, full screen, pictures, sound, phosphor, quit.
#include <ctime>
#include <string>
#include <vector>

#include "hostkit/display/display_names.h"
#include "hostkit/display/help_text.h"
#include "hostkit/display/player_texts.h"
#include "hosts/window/picture/screenshot.h"
#include "hosts/window/window_program.h"

namespace kegel {
namespace {

constexpr std::size_t kKeysColumn = 20;

void AddHelp(std::vector<std::string>& lines, std::string_view heading,
             std::span<const HelpLine> help) {
  lines.emplace_back(heading);
  for (const HelpLine& line : help) {
    std::string text(line.keys);
    text.resize(std::max(kKeysColumn, text.size() + 1), ' ');
    lines.push_back(text + std::string(line.does));
  }
}

}  // namespace

void WindowProgram::ShowHelp() {
  std::vector<std::string> lines;
  AddHelp(lines, GameKeysHeading(), GameKeysHelp());
  lines.emplace_back();
  AddHelp(lines, WindowKeysHeading(), WindowKeysHelp());
  presenter_->SetOverlay(std::move(lines));
  shown_ = Shown::kHelp;
  boxShownAt_ = SDL_GetTicks();
  showsBox_ = true;
}

void WindowProgram::SaveScreenshot() {
  VideoFrame frame;
  machine_.Screen().Snapshot(frame);
  const auto path = kegel::SaveScreenshot(
      frame, options_.screenshotDirectory.value_or(gameDirectory_), std::time(nullptr));
  if (!path) {
    host_.Report("no screenshot (" + path.Why() + ")");
    notice_->Show(NoScreenshotNotice());
  } else if (options_.screenshotDirectory) {
    notice_->Show(ScreenshotNotice(path->filename().string()));
  } else {
    // Without a pictures folder the file is in the game directory: the
    // notice says where.
    notice_->Show(ScreenshotNotice(path->string()));
  }
}

void WindowProgram::ToggleMute() {
  if (!sound_->HasDevice()) {
    notice_->Show(NoSoundDeviceNotice());
    return;
  }
  muted_ = !muted_;
  sound_->SetMuted(muted_);
  notice_->Show(SoundNotice(!muted_));
}

void WindowProgram::NextPhosphor() {
  phosphor_ = kegel::NextPhosphor(phosphor_);
  phosphorChosen_ = true;
  machine_.Screen().SetPhosphor(phosphor_);
  notice_->Show(PhosphorNotice(phosphor_));
}

bool WindowProgram::Obey(Hotkey hotkey) {
  switch (hotkey) {
    case Hotkey::kHelp:
      ShowHelp();
      return true;
    case Hotkey::kFullScreen:
      if (fullScreen_->On()) {
        fullScreen_->Leave();
      } else {
        fullScreen_->Enter();
      }
      return true;
    case Hotkey::kScreenshot:
      SaveScreenshot();
      return true;
    case Hotkey::kMute:
      ToggleMute();
      return true;
    case Hotkey::kPhosphor:
      NextPhosphor();
      return true;
    case Hotkey::kQuit:
      return false;
  }
  return true;
}

}  // namespace kegel

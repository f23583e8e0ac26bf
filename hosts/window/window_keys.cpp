// The window's own keys: help, full screen, pictures, sound, phosphor, quit.
#include "hostkit/display/player_texts.h"
#include "hosts/window/window_program.h"

namespace kegel {

void WindowProgram::ShowHelp() {
  parts_.ShowHelp();
  showsBox_ = true;
}

void WindowProgram::SaveScreenshot() {
  VideoFrame frame;
  machine_.Screen().Snapshot(frame);
  // Without a pictures folder the file is in the game directory.
  if (const auto failed =
          parts_.SaveScreenshot(frame, options_.screenshotDirectory.value_or(gameDirectory_),
                                options_.screenshotDirectory.has_value())) {
    // The result is set only when saving failed, and then holds what to report.
    host_.Report(*failed);
  }
}

void WindowProgram::ToggleMute() {
  // Without a device this returns before the flip, so muted_ keeps its value and only the notice
  // appears.
  if (!sound_->HasDevice()) {
    parts_.Notice().Show(NoSoundDeviceNotice());
    return;
  }
  muted_ = !muted_;
  sound_->SetMuted(muted_);
  // SoundNotice is given whether the sound is on, the opposite of muted_: just after muting,
  // muted_ is true and it gets false.
  parts_.Notice().Show(SoundNotice(!muted_));
}

void WindowProgram::NextPhosphor() {
  // Each press steps on from the phosphor stored by the last one.
  phosphor_ = parts_.NextPhosphor(phosphor_);
  phosphorChosen_ = true;
  machine_.Screen().SetPhosphor(phosphor_);
}

bool WindowProgram::Obey(Hotkey hotkey) {
  switch (hotkey) {
    case Hotkey::kHelp:
      ShowHelp();
      return true;
    case Hotkey::kFullScreen:
      parts_.ToggleFullScreen();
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
  // Reached only by a value that matches no case; it gives true, as every key but kQuit does.
  return true;
}

}  // namespace kegel

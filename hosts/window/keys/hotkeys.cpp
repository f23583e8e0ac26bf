/*
 * Sorts a single SDL key press by its scancode and modifier bits, keeping no state between calls;
 * a press that matches nothing gives false or nullopt.
 */
#include "hosts/window/keys/hotkeys.h"

namespace kegel {

bool IsEnter(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

bool IsFullScreenToggle(const SDL_Keysym& key) {
  return IsEnter(key.scancode) && (key.mod & KMOD_ALT) != 0;
}

std::optional<int> ComputerSeatKey(const SDL_Keysym& key) {
  // The left Alt only: AltGr with a digit types a character on many layouts.
  if ((key.mod & KMOD_LALT) == 0 ||
      (key.mod & (KMOD_RALT | KMOD_MODE | KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) != 0) {
    return std::nullopt;
  }
  // SDL numbers the scancodes of the digits 1 to 9 in a row, so a range check and a subtraction
  // are enough: SDL_SCANCODE_3 lies two after SDL_SCANCODE_1 and gives 2 + 1 = 3.
  if (key.scancode < SDL_SCANCODE_1 || key.scancode > SDL_SCANCODE_4) return std::nullopt;
  return key.scancode - SDL_SCANCODE_1 + 1;
}

std::optional<Hotkey> HotkeyOf(const SDL_Keysym& key, bool monochrome) {
  // Tested before the Ctrl keys and on Alt alone, so Ctrl+Alt+Enter switches too.
  if (IsFullScreenToggle(key)) return Hotkey::kFullScreen;
  const bool control = (key.mod & KMOD_CTRL) != 0;
  const bool alt = (key.mod & KMOD_ALT) != 0;
  if (control && !alt) {
    switch (key.scancode) {
      case SDL_SCANCODE_F1:
        return Hotkey::kHelp;
      case SDL_SCANCODE_F5:
        return Hotkey::kScreenshot;
      case SDL_SCANCODE_F8:
        return Hotkey::kMute;
      case SDL_SCANCODE_F9:
        return Hotkey::kQuit;
      default:
        break;
    }
    // Q where the keyboard layout has it.
    if (key.sym == SDLK_q) return Hotkey::kQuit;
  }
  if (monochrome && key.scancode == SDL_SCANCODE_F11 && !control && !alt) {
    return Hotkey::kPhosphor;
  }
  return std::nullopt;
}

}  // namespace kegel

#pragma once

#include <SDL.h>

#include <optional>

namespace kegel {

// The window's own keys.  The game uses only plain keys and F10, so these
// never reach it.
enum class Hotkey {
  kHelp,        // Ctrl+F1: the keys of the game and of the window
  kFullScreen,  // Alt+Enter
  kScreenshot,  // Ctrl+F5
  kMute,        // Ctrl+F8: sound off and on
  kQuit,        // Ctrl+F9 or Ctrl+Q
  kPhosphor,    // F11, only with a monochrome screen: the next phosphor colour
};
std::optional<Hotkey> HotkeyOf(const SDL_Keysym& key, bool monochrome);

// The joined window's Alt+1 to Alt+4 (the left Alt, the digits above the
// letters): the seat its person gives to the computer.  No other window
// takes them.
std::optional<int> ComputerSeatKey(const SDL_Keysym& key);

// Enter on either side of the keyboard.
bool IsEnter(SDL_Scancode scancode);

// Alt+Enter switches between full screen and a window; it is no key for the
// program.
bool IsFullScreenToggle(const SDL_Keysym& key);

}  // namespace kegel

/*
 * Checks how SDL input is split between the game and the window. A press goes through
 * KeyFromPress, which gives the game's key string or nothing, and through HotkeyOf, which picks
 * out the window's own keys; typed characters come separately through KeysFromText. The tables pin
 * down the borders between these paths: a letter key gives nothing as a press because its text
 * event delivers it, and Alt+Enter gives no game key because it is a full-screen toggle.
 */
#include "hosts/window/keys/key_map.h"

#include <gtest/gtest.h>

#include "hosts/window/keys/hotkeys.h"
#include "pc/keyboard.h"

namespace kegel {
namespace {

// Builds a key press by hand, so that no window or event queue is needed. Fields not set here stay
// zero.
SDL_Keysym Press(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.scancode = scancode;
  // The sym follows the keyboard layout SDL has in force, while the scancode names a physical
  // position; a test that depends on a letter must set the sym itself.
  key.sym = SDL_GetKeyFromScancode(scancode);
  key.mod = mod;
  return key;
}

TEST(KeyMap, PressesGiveTheProgramsKeyCodes) {
  struct Case {
    SDL_Scancode scancode;
    Uint16 mod;
    // std::nullopt means that the press itself gives the game no key.
    std::optional<std::string> key;
  };
  // The function key codes are not one run: F1 to F10 end at 68, but F11 and F12 are 133 and 134,
  // so they need their own rule. Num Lock matters for the keypad alone: Left stays 75 with it on,
  // while keypad 4 changes from 75 to nothing.
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, KMOD_NONE, "\r"},
      {SDL_SCANCODE_KP_ENTER, KMOD_NUM, "\r"},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, "\x1b"},
      {SDL_SCANCODE_BACKSPACE, KMOD_NONE, "\b"},
      {SDL_SCANCODE_TAB, KMOD_NONE, "\t"},
      {SDL_SCANCODE_F1, KMOD_NONE, Keyboard::Extended(59)},
      {SDL_SCANCODE_F10, KMOD_NONE, Keyboard::Extended(68)},
      {SDL_SCANCODE_F10, KMOD_SHIFT, Keyboard::Extended(68)},
      {SDL_SCANCODE_F11, KMOD_NONE, Keyboard::Extended(133)},
      {SDL_SCANCODE_F12, KMOD_NONE, Keyboard::Extended(134)},
      {SDL_SCANCODE_UP, KMOD_NONE, Keyboard::Extended(72)},
      {SDL_SCANCODE_LEFT, KMOD_NUM, Keyboard::Extended(75)},
      {SDL_SCANCODE_RIGHT, KMOD_NONE, Keyboard::Extended(77)},
      {SDL_SCANCODE_DOWN, KMOD_NONE, Keyboard::Extended(80)},
      {SDL_SCANCODE_HOME, KMOD_NONE, Keyboard::Extended(71)},
      {SDL_SCANCODE_END, KMOD_NONE, Keyboard::Extended(79)},
      {SDL_SCANCODE_PAGEUP, KMOD_NONE, Keyboard::Extended(73)},
      {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, Keyboard::Extended(81)},
      {SDL_SCANCODE_INSERT, KMOD_NONE, Keyboard::Extended(82)},
      {SDL_SCANCODE_DELETE, KMOD_NONE, Keyboard::Extended(83)},
      // The keypad is a cursor block while Num Lock is off and types digits
      // (as text) while it is on.
      {SDL_SCANCODE_KP_4, KMOD_NONE, Keyboard::Extended(75)},
      {SDL_SCANCODE_KP_6, KMOD_NONE, Keyboard::Extended(77)},
      {SDL_SCANCODE_KP_8, KMOD_NONE, Keyboard::Extended(72)},
      {SDL_SCANCODE_KP_0, KMOD_NONE, Keyboard::Extended(82)},
      {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, Keyboard::Extended(83)},
      {SDL_SCANCODE_KP_5, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_KP_4, KMOD_NUM, std::nullopt},
      {SDL_SCANCODE_KP_6, KMOD_NUM, std::nullopt},
      // Character keys come as text; Alt+Enter switches the window.
      {SDL_SCANCODE_A, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_1, KMOD_SHIFT, std::nullopt},
      {SDL_SCANCODE_SPACE, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_RETURN, KMOD_LALT, std::nullopt},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, std::nullopt},
      {SDL_SCANCODE_LSHIFT, KMOD_NONE, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFromPress(Press(c.scancode, c.mod)), c.key)
        << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
  }
}

// The second press also carries the Num Lock bit, so the modifiers have to be tested bit by bit:
// comparing the whole mod with an Alt value would miss it. The last two show that neither Enter
// nor Alt is enough alone.
TEST(KeyMap, OnlyAltEnterTogglesFullScreen) {
  EXPECT_TRUE(IsFullScreenToggle(Press(SDL_SCANCODE_RETURN, KMOD_LALT)));
  EXPECT_TRUE(IsFullScreenToggle(Press(SDL_SCANCODE_KP_ENTER, KMOD_RALT | KMOD_NUM)));
  EXPECT_FALSE(IsFullScreenToggle(Press(SDL_SCANCODE_RETURN)));
  EXPECT_FALSE(IsFullScreenToggle(Press(SDL_SCANCODE_F4, KMOD_LALT)));
}

TEST(KeyMap, TheWindowsOwnKeys) {
  struct Case {
    SDL_Scancode scancode;
    Uint16 mod;
    // Decides who gets plain F11: the window when true, the game when false.
    bool monochrome;
    std::optional<Hotkey> hotkey;
  };
  // Either Ctrl key counts, and Num Lock does not disturb it, as the F9 row shows. Ctrl alone does
  // not make a hotkey: Ctrl+F10 gives none.
  const Case cases[] = {
      {SDL_SCANCODE_F1, KMOD_RCTRL, false, Hotkey::kHelp},
      {SDL_SCANCODE_RETURN, KMOD_LALT, false, Hotkey::kFullScreen},
      {SDL_SCANCODE_F5, KMOD_LCTRL, false, Hotkey::kScreenshot},
      {SDL_SCANCODE_F8, KMOD_RCTRL, false, Hotkey::kMute},
      {SDL_SCANCODE_F9, KMOD_LCTRL | KMOD_NUM, false, Hotkey::kQuit},
      {SDL_SCANCODE_Q, KMOD_LCTRL, false, Hotkey::kQuit},
      {SDL_SCANCODE_F11, KMOD_NONE, true, Hotkey::kPhosphor},
      // The game's keys: plain, shifted, and F11 on a colour screen.
      {SDL_SCANCODE_F5, KMOD_NONE, false, std::nullopt},
      {SDL_SCANCODE_F8, KMOD_SHIFT, false, std::nullopt},
      {SDL_SCANCODE_Q, KMOD_NONE, false, std::nullopt},
      {SDL_SCANCODE_F10, KMOD_LCTRL, false, std::nullopt},
      {SDL_SCANCODE_F1, KMOD_NONE, false, std::nullopt},
      {SDL_SCANCODE_F11, KMOD_NONE, false, std::nullopt},
      // AltGr is Ctrl+Alt on some keyboards: those are typed characters.
      {SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // Not const, because the Q rows replace the sym: Press takes it from the current layout, where
    // this position may hold another letter, such as A on a French keyboard.
    SDL_Keysym key = Press(c.scancode, c.mod);
    // Where a QWERTY layout has it.
    if (c.scancode == SDL_SCANCODE_Q) key.sym = SDLK_q;
    EXPECT_EQ(HotkeyOf(key, c.monochrome), c.hotkey)
        << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
  }
}

TEST(KeyMap, TypedTextBecomesCodePage437Keys) {
  struct Case {
    const char* utf8;
    // One string for each character that has a code, in typing order; empty when nothing is to be
    // passed on.
    std::vector<std::string> keys;
  };
  // Two UTF-8 bytes such as C3 A9 become the single byte 82. A character without a code is dropped
  // and its neighbours stay, so a, euro, b gives a and b. That literal is split in two because b
  // is a hex digit and would otherwise be read as part of the \xAC escape.
  const Case cases[] = {
      {"j", {"j"}},
      {"N", {"N"}},
      {"4", {"4"}},
      {" ", {" "}},
      {"ab", {"a", "b"}},
      {"\xC3\xA9", {"\x82"}},  // é
      {"\xC3\xAB", {"\x89"}},  // ë
      {"\xE2\x82\xAC", {}},    // € has no code
      {"a\xE2\x82\xAC"
       "b",
       {"a", "b"}},
      {"\x7f", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysFromText(c.utf8), c.keys) << c.utf8;
}

}  // namespace
}  // namespace kegel

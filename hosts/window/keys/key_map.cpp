/*
 * Turns SDL key events into the strings the program's keyboard takes, along two separate paths. A
 * press is matched by its place on the keyboard: first the window's full-screen toggle, then the
 * keys with a fixed control character, then the tables of extended keys. Typed text is decoded
 * from UTF-8 one character at a time and converted to code page 437. A letter or digit matches
 * nothing on the press path, so it does not arrive twice.
 */
#include "hosts/window/keys/key_map.h"

#include <string_view>

#include "hosts/window/keys/hotkeys.h"
#include "pc/keyboard.h"
#include "pc/screen/cp437.h"

namespace kegel {
namespace {

struct ExtendedKey {
  SDL_Scancode scancode;
  int scan;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDL_SCANCODE_F1, scan::kF1},         {SDL_SCANCODE_F2, scan::kF1 + 1},
    {SDL_SCANCODE_F3, scan::kF1 + 2},     {SDL_SCANCODE_F4, scan::kF1 + 3},
    {SDL_SCANCODE_F5, scan::kF1 + 4},     {SDL_SCANCODE_F6, scan::kF1 + 5},
    {SDL_SCANCODE_F7, scan::kF1 + 6},     {SDL_SCANCODE_F8, scan::kF1 + 7},
    {SDL_SCANCODE_F9, scan::kF1 + 8},     {SDL_SCANCODE_F10, scan::kF10},
    {SDL_SCANCODE_F11, scan::kF11},       {SDL_SCANCODE_F12, scan::kF12},
    {SDL_SCANCODE_HOME, scan::kHome},     {SDL_SCANCODE_UP, scan::kUp},
    {SDL_SCANCODE_PAGEUP, scan::kPageUp}, {SDL_SCANCODE_LEFT, scan::kLeft},
    {SDL_SCANCODE_RIGHT, scan::kRight},   {SDL_SCANCODE_END, scan::kEnd},
    {SDL_SCANCODE_DOWN, scan::kDown},     {SDL_SCANCODE_PAGEDOWN, scan::kPageDown},
    {SDL_SCANCODE_INSERT, scan::kInsert}, {SDL_SCANCODE_DELETE, scan::kDelete},
};

// The keypad keys that are cursor keys while Num Lock is off.
constexpr ExtendedKey kKeypadCursorKeys[] = {
    {SDL_SCANCODE_KP_7, scan::kHome},   {SDL_SCANCODE_KP_8, scan::kUp},
    {SDL_SCANCODE_KP_9, scan::kPageUp}, {SDL_SCANCODE_KP_4, scan::kLeft},
    {SDL_SCANCODE_KP_6, scan::kRight},  {SDL_SCANCODE_KP_1, scan::kEnd},
    {SDL_SCANCODE_KP_2, scan::kDown},   {SDL_SCANCODE_KP_3, scan::kPageDown},
    {SDL_SCANCODE_KP_0, scan::kInsert}, {SDL_SCANCODE_KP_PERIOD, scan::kDelete},
};

}  // namespace

std::optional<std::string> KeyFromPress(const SDL_Keysym& key) {
  // Must come before the Enter test: Alt+Enter has an Enter scan code too and would otherwise
  // reach the program as "\r".
  if (IsFullScreenToggle(key)) return std::nullopt;
  if (IsEnter(key.scancode)) return std::string("\r");
  switch (key.scancode) {
    case SDL_SCANCODE_ESCAPE:
      return std::string("\x1b");
    case SDL_SCANCODE_BACKSPACE:
      return std::string("\b");
    case SDL_SCANCODE_TAB:
      return std::string("\t");
    default:
      break;
  }
  for (const ExtendedKey& extended : kExtendedKeys) {
    if (extended.scancode == key.scancode) return Keyboard::Extended(extended.scan);
  }
  // With Num Lock on, these keys fall through to nothing here, because their digits arrive as
  // text.
  if ((key.mod & KMOD_NUM) == 0) {
    for (const ExtendedKey& extended : kKeypadCursorKeys) {
      if (extended.scancode == key.scancode) return Keyboard::Extended(extended.scan);
    }
  }
  return std::nullopt;
}

std::vector<std::string> KeysFromText(const char* utf8) {
  std::vector<std::string> keys;
  std::string_view text(utf8);
  while (!text.empty()) {
    const auto ch = TakeUtf8Char(text);
    // A character that cannot be taken ends the loop: the keys found before it are kept and the
    // rest of the text is dropped.
    if (!ch) break;
    const auto code = UnicodeToCp437(*ch);
    // The code 65 becomes the one-byte string "A"; a code below 32, such as 9, is dropped.
    if (code && *code >= ' ') keys.emplace_back(1, static_cast<char>(*code));
  }
  return keys;
}

}  // namespace kegel

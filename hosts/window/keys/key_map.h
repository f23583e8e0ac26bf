#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace kegel {

// The key a key press gives the program's keyboard, for the keys that have no
// character of their own (Enter, Esc, Backspace, Tab) and the extended keys
// (code 0 and a scan code): function keys, the cursor block, and the keypad's
// cursor keys while Num Lock is off.  Keys that type a character come as text
// instead (KeysFromText); they give nothing here.
std::optional<std::string> KeyFromPress(const SDL_Keysym& key);

// The character keys of typed text (UTF-8) in code page 437; characters the
// code page does not have, and control characters, are left out.
std::vector<std::string> KeysFromText(const char* utf8);

}  // namespace kegel

/*
 * Turns a key name from a command into the string the keyboard queue holds, trying the forms in
 * turn: one printable character, named keys, function keys, keypad digits, then numeric codes.
 * Matching is case-sensitive, and a name that fits no form gives nothing.
 */
#include "hosts/headless/key_names.h"

#include <charconv>
#include <utility>

#include "pc/keyboard.h"

namespace kegel {
namespace {

std::optional<int> Integer(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end is checked too: "10x" is
  // refused, as are empty and overflowing numbers.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> KeyFromName(std::string_view name) {
  // The blank, control characters and bytes from 0x7F up fail this test; a blank has to be named
  // "space".
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) return std::string(name);
  static const std::pair<std::string_view, char> kCharacters[] = {
      {"space", ' '}, {"enter", '\r'}, {"esc", '\x1b'}, {"backspace", '\b'}, {"tab", '\t'}};
  for (const auto& [keyName, code] : kCharacters) {
    if (name == keyName) return std::string(1, code);
  }
  static const std::pair<std::string_view, int> kExtended[] = {
      {"left", scan::kLeft},   {"right", scan::kRight},   {"up", scan::kUp},
      {"down", scan::kDown},   {"home", scan::kHome},     {"end", scan::kEnd},
      {"pgup", scan::kPageUp}, {"pgdn", scan::kPageDown}, {"ins", scan::kInsert},
      {"del", scan::kDelete},  {"kpleft", scan::kLeft},   {"kpright", scan::kRight},
      {"f11", scan::kF11},     {"f12", scan::kF12}};
  for (const auto& [keyName, code] : kExtended) {
    if (name == keyName) return Keyboard::Extended(code);
  }
  if (name.size() >= 2 && name[0] == 'f') {
    const auto number = Integer(name.substr(1));
    // f11 and f12 were matched in the table above; here "f3" gives kF1 + 2.
    if (number && *number >= 1 && *number <= 10) return Keyboard::Extended(scan::kF1 + *number - 1);
  }
  if (name.size() == 3 && name.substr(0, 2) == "kp" && name[2] >= '0' && name[2] <= '9') {
    return std::string(1, name[2]);
  }
  if (name.substr(0, 5) == "code:") {
    const auto code = Integer(name.substr(5));
    // Zero is refused here, though "scan:0" is accepted below.
    if (code && *code >= 1 && *code <= 255) return std::string(1, static_cast<char>(*code));
  }
  if (name.substr(0, 5) == "scan:") {
    const auto code = Integer(name.substr(5));
    if (code && *code >= 0 && *code <= 255) return Keyboard::Extended(*code);
  }
  return std::nullopt;
}

}  // namespace kegel

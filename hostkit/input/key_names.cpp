/*
 * Translates between key names and keys as the keyboard queue holds them, in both directions.
 * There are two layers: the code names, which need no table, and the word names, which try the
 * code names first when reading and fall back on them when writing. Both directions search the
 * same tables in the same order, so the order of their entries decides which name a key gets. A
 * key of one character is an ordinary one; an extended key has two, with its scan code in the
 * second.
 */
#include "hostkit/input/key_names.h"

#include <charconv>
#include <utility>

#include "pc/keyboard.h"

namespace kegel {
namespace {

// The whole text must be the number: "12x", an empty text and a value too large for an int all
// give nothing.
std::optional<int> Integer(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

constexpr std::pair<std::string_view, char> kCharacters[] = {
    {"space", ' '}, {"enter", '\r'}, {"esc", '\x1b'}, {"backspace", '\b'}, {"tab", '\t'}};
// In the order a name is looked for a key: the arrows before the keypad's.
constexpr std::pair<std::string_view, int> kExtended[] = {
    {"left", scan::kLeft},   {"right", scan::kRight},   {"up", scan::kUp},
    {"down", scan::kDown},   {"home", scan::kHome},     {"end", scan::kEnd},
    {"pgup", scan::kPageUp}, {"pgdn", scan::kPageDown}, {"ins", scan::kInsert},
    {"del", scan::kDelete},  {"kpleft", scan::kLeft},   {"kpright", scan::kRight},
    {"f11", scan::kF11},     {"f12", scan::kF12}};
constexpr int kFunctionKeys = 10;  // F1 to F10 have consecutive scan codes

// Space counts as unprintable, so a code name never contains one and a recording's key line can be
// split at its spaces.
bool Printable(unsigned char code) {
  return code > ' ' && code < 0x7F;
}

}  // namespace

std::optional<std::string> KeyFromCodeName(std::string_view name) {
  if (name.size() == 1 && Printable(static_cast<unsigned char>(name[0]))) return std::string(name);
  if (name.substr(0, 5) == "code:") {
    const auto code = Integer(name.substr(5));
    // 0 is refused here, though "scan:0" is accepted below.
    if (code && *code >= 1 && *code <= 255) return std::string(1, static_cast<char>(*code));
  }
  if (name.substr(0, 5) == "scan:") {
    const auto code = Integer(name.substr(5));
    if (code && *code >= 0 && *code <= 255) return Keyboard::Extended(*code);
  }
  return std::nullopt;
}

// Enter becomes "code:13" and a space "code:32", never their words; KeyFromCodeName reads both
// back.
std::string CodeNameOfKey(std::string_view key) {
  if (key.size() == 1) {
    const auto code = static_cast<unsigned char>(key[0]);
    if (Printable(code)) return std::string(key);
    return "code:" + std::to_string(code);
  }
  return "scan:" + std::to_string(key.size() == 2 ? static_cast<unsigned char>(key[1]) : 0);
}

std::optional<std::string> KeyFromName(std::string_view name) {
  // This goes first so that a single character stands for itself: "f" is the letter, not the start
  // of a function key's name.
  if (auto key = KeyFromCodeName(name)) return key;
  for (const auto& [keyName, code] : kCharacters) {
    if (name == keyName) return std::string(1, code);
  }
  for (const auto& [keyName, code] : kExtended) {
    if (name == keyName) return Keyboard::Extended(code);
  }
  if (name.size() >= 2 && name[0] == 'f') {
    const auto number = Integer(name.substr(1));
    // "f10" gives kF1 + 9. F11 and F12 lie outside the consecutive run and were already found in
    // the table above.
    if (number && *number >= 1 && *number <= kFunctionKeys) {
      return Keyboard::Extended(scan::kF1 + *number - 1);
    }
  }
  // A keypad digit is the same key as the plain digit, so "kp5" gives "5" and is named "5" on the
  // way back.
  if (name.size() == 3 && name.substr(0, 2) == "kp" && name[2] >= '0' && name[2] <= '9') {
    return std::string(1, name[2]);
  }
  return std::nullopt;
}

std::vector<NamedKey> NamedKeys() {
  std::vector<NamedKey> keys;
  for (const auto& [name, code] : kCharacters) {
    keys.push_back({std::string(name), std::string(1, code)});
  }
  for (const auto& [name, code] : kExtended) {
    keys.push_back({std::string(name), Keyboard::Extended(code)});
  }
  for (int number = 1; number <= kFunctionKeys; ++number) {
    keys.push_back({"f" + std::to_string(number), Keyboard::Extended(scan::kF1 + number - 1)});
  }
  return keys;
}

std::string NameOfKey(std::string_view key) {
  if (key.size() == 1) {
    for (const auto& [keyName, character] : kCharacters) {
      if (key[0] == character) return std::string(keyName);
    }
    return CodeNameOfKey(key);
  }
  const int scanCode = key.size() == 2 ? static_cast<unsigned char>(key[1]) : 0;
  if (scanCode >= scan::kF1 && scanCode < scan::kF1 + kFunctionKeys) {
    return "f" + std::to_string(scanCode - scan::kF1 + 1);
  }
  // The first entry with the code wins: a key read from "kpleft" is named "left", since both share
  // one scan code.
  for (const auto& [keyName, code] : kExtended) {
    if (scanCode == code) return std::string(keyName);
  }
  return CodeNameOfKey(key);
}

}  // namespace kegel

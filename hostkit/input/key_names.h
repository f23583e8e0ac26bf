#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kegel {

// The key a protocol key name stands for ("a", "enter", "f10", "code:65",
// "scan:68" ...), as the keyboard queue holds it.
std::optional<std::string> KeyFromName(std::string_view name);

// The name of a key as the keyboard queue holds it: the character itself
// where it is printable, else its word ("space", "esc", "f10", "left"), else
// "code:N" or "scan:N".
std::string NameOfKey(std::string_view key);

// The plain names that need no word list, as a recording keeps them: the
// character itself where it is printable, else "code:N" (a character, 1-255)
// or "scan:N" (an extended key, 0-255); and the key such a name stands for.
std::string CodeNameOfKey(std::string_view key);
std::optional<std::string> KeyFromCodeName(std::string_view name);

// Every key with a word for a name ("space", "f1", "left" ...), with that
// word, in the order a name is looked for a key.
struct NamedKey {
  std::string name;
  std::string key;
};
std::vector<NamedKey> NamedKeys();

}  // namespace kegel

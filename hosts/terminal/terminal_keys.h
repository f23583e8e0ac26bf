#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kegel {

// A key as a terminal gives it: a typed character, or the protocol's name of
// a key without one ("enter", "f10", "left", ...).
struct TermKey {
  char32_t ch = 0;
  std::string name;
  bool operator==(const TermKey&) const = default;
};

// The key as the game's keyboard queue holds it: a code page 437 character
// or code 0 and a scan code; none for a character the code page lacks.
std::optional<std::string> GameKey(const TermKey& key);

// Reads keys from the bytes a terminal sends: characters in UTF-8, and the
// escape sequences of xterm, the Linux console, screen and the VT100 for the
// function keys, the cursor keys and the keypad's.  An Esc alone is told
// from the start of a sequence by the pause after it: `Take(true)` once no
// byte has come for a moment gives the pending Esc as a key.
class KeyDecoder {
 public:
  void Feed(std::string_view bytes) { pending_.append(bytes); }
  // The whole keys received so far, oldest first.
  std::vector<TermKey> Take(bool pauseAfter);
  // Whether a key is begun but not finished (wait a moment for the rest).
  bool Incomplete() const { return !pending_.empty(); }

 private:
  // Takes one key from the front; false when it is not complete yet.
  bool TakeOne(bool pauseAfter, std::vector<TermKey>& keys);
  bool TakeEscape(bool pauseAfter, std::vector<TermKey>& keys);

  std::string pending_;
};

}  // namespace kegel

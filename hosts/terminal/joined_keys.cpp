/*
 * Turns one batch of decoded keys into room keys in a single pass, keeping their order.
 */
#include "hosts/terminal/joined_keys.h"

namespace kegel {

std::vector<RoomKey> RoomKeysOf(const std::vector<TermKey>& keys) {
  std::vector<RoomKey> taken;
  for (std::size_t at = 0; at < keys.size(); ++at) {
    // An Esc last in the batch stays a plain key: the pair is not matched across calls.
    const bool altDigit = keys[at].name == "esc" && at + 1 < keys.size() &&
                          keys[at + 1].ch >= U'1' && keys[at + 1].ch <= U'4';
    if (altDigit) {
      // `++at` also consumes the digit: Esc, '3' gives one entry with seat 3.
      taken.push_back({{}, static_cast<int>(keys[++at].ch - U'0')});
    } else {
      taken.push_back({keys[at], 0});
    }
  }
  return taken;
}

}  // namespace kegel

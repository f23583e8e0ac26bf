#pragma once

#include <vector>

#include "hosts/terminal/terminal_keys.h"

namespace kegel {

// A key a joined terminal read: a key as the terminal gives it, or one of
// Alt+1 to Alt+4, the seat (1-4) its person gives to the computer.
struct RoomKey {
  TermKey key;
  int computerSeat = 0;  // 0: `key` is the key
};

// The keys read together, with Alt+1 to Alt+4 taken out: terminals send them
// as Esc and the digit at once (an Esc a person presses comes alone).
std::vector<RoomKey> RoomKeysOf(const std::vector<TermKey>& keys);

}  // namespace kegel

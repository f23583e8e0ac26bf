#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kegel {

// What a page may say to its room, one text message each:
//
//   1 key NAME       a key, by its control-protocol name ("space", "f10", "j")
//   1 computer SEAT  the first seat gives a free seat (2 to 4) to the computer
//   1 again          after the room's program has ended, a seat's person asks
//                    for a new game with the same people in the same seats
//   1 ping           the page's heartbeat, answered by "1 pong": browsers see
//                    no TCP keep-alive, so a page learns from the answer that
//                    its connection still carries
//
// The leading 1 is the version of these messages.
struct ClientMessage {
  enum class Kind { kKey, kComputer, kPing, kAgain };
  Kind kind = Kind::kKey;
  std::string key;  // as the keyboard queue holds it
  int seat = 0;
};

// The message in `text`, or nothing for one that is not exactly one of these.
std::optional<ClientMessage> ParseClientMessage(std::string_view text);

}  // namespace kegel

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kegel {

// What a page may say to its room, one text message each:
//
//   1 key NAME       a key, by its control-protocol name ("space", "f10", "j")
//   1 computer SEAT  the first seat gives a free seat (2 to 4) to the computer
//
// The leading 1 is the version of these messages.
struct ClientMessage {
  enum class Kind { kKey, kComputer };
  Kind kind = Kind::kKey;
  std::string key;  // as the keyboard queue holds it
  int seat = 0;
};

// The message in `text`, or nothing for one that is not exactly one of these.
std::optional<ClientMessage> ParseClientMessage(std::string_view text);

}  // namespace kegel

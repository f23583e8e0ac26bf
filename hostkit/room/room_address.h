#pragma once

#include <string>
#include <string_view>

#include "os/result.h"

namespace kegel {

// Where a room of the game server is, from the address a person was given:
// http://HOST[:PORT]/?room=CODE (a room's own address, &watch=1 to watch it)
// or http://HOST[:PORT]/?join=CODE (a short code that the server turns into
// its room).  The host may be a name, an IPv4 address or an IPv6 one in
// brackets.
struct RoomAddress {
  std::string host;  // without brackets
  unsigned short port = 80;
  std::string room;  // the room's code, or empty for a short code
  std::string join;  // the short code, or empty for a room's code
  bool watch = false;

  // HOST:PORT as a request's Host names it (an IPv6 address in brackets).
  std::string HostField() const;
};

// The address in `url`, or the sentence that says what is wrong with it.
Result<RoomAddress> ParseRoomAddress(std::string_view url);

}  // namespace kegel

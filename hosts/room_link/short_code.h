#pragma once

#include <string>

#include "hostkit/room/room_address.h"
#include "os/result.h"

namespace kegel {

// The code of the room whose short code `address` holds: the server answers
// /?join=CODE by sending the browser on to /?room=ROOM.  Or why there is none.
Result<std::string> RoomOfShortCode(const RoomAddress& address);

}  // namespace kegel

#pragma once

#include <string>

#include "hostkit/room/room_view.h"

namespace kegel {

// The joined window's title: the room, the player at this seat (or that it
// watches) and whose turn it is, the players named as the room told their
// names; "verbinden..." while it has no connection.
std::string JoinedTitle(const RoomView& view, bool connected);

}  // namespace kegel

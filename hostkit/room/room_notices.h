#pragma once

#include <optional>
#include <string>

#include "hostkit/room/room_view.h"

namespace kegel {

// What a native front end in a room tells its player of the room's line the
// view has just taken (`line`): whose turn it is when a key was refused, a
// seat the room did not give to the computer.  None for a line it does not
// tell of.  The players are named as the page names them.
std::optional<std::string> NoticeOf(const RoomView& view, RoomView::Line line);

}  // namespace kegel

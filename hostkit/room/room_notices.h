#pragma once

#include <array>
#include <optional>
#include <string>

#include "hostkit/room/room_view.h"

namespace kegel {

// What a native front end in a room tells its player of the room's line the
// view has just taken (`line`; `seatsBefore`: the seats' holders before it):
// whose turn it is when a key was refused, a free seat the computer took or
// that the room did not give it.  None for a line it does not tell of.  The
// players are named as the page names them.
std::optional<std::string> NoticeOf(const RoomView& view, RoomView::Line line,
                                    const std::array<RoomView::Holder, 4>& seatsBefore);

// Why this seat's person cannot give `seat` (1-4) to the computer now, or
// none when they can: as the page offers it, only the table's person, only a
// free seat, only before the game begins.
std::optional<std::string> NoComputerAt(const RoomView& view, int seat);

}  // namespace kegel

#pragma once

#include "hostkit/room/room_address.h"
#include "hosts/window/window_options.h"

namespace kegel {

// A seat (or a spectator's place) of a room of the game server in the
// window: the room's screen in the window's picture, its sound on the sound
// device, the player's keys to the room, the window's own keys as the
// program's window has them (help, full screen, screenshot, mute, phosphor,
// quit), and Alt+1 to Alt+4, which give a free seat to the computer before
// the game begins.  A dropped connection is taken up again by itself; the
// seat's token, kept in the user's state folder, brings the window back to
// its seat.  When the room's program has ended the window stays, its last
// screen shown and the end in the title, until its seat's person asks for a
// new game with N (or someone else does), which it goes on to, or Esc.
// Returns 0 when the window was closed or left at the end, 1 when the room is
// not there or the server refuses its address (said on standard error and in
// the window until a key), 2 when no window could be opened or the room's
// short code leads nowhere.
int RunJoinedWindow(const WindowOptions& options, const RoomAddress& address);

}  // namespace kegel

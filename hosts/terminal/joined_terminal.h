#pragma once

#include "hostkit/room/room_address.h"
#include "hosts/terminal/terminal_host.h"

namespace kegel {

// A seat (or a spectator's place) of a room of the game server in the
// terminal: the room's screen drawn as the terminal draws the program's, or
// with `screenReader` the room's questions and events said in lines as the
// screen reader's front end says the program's; its sound on the sound
// device; the player's keys to the room.  A dropped connection is taken up
// again by itself, and the seat's token, kept in the user's state folder,
// brings it back to its seat.  When the room's program has ended it stays,
// its end said on the bottom row (or in the lines), until its seat's person
// asks for a new game with N (or someone else does), which it goes on to, or
// Esc.  Returns 0 at Esc at the end or when a signal ends it, 1 when the room
// is not there or the server refuses its address (said on standard error), 2
// when the terminal cannot be used or the short code leads nowhere.
int RunJoinedTerminal(const TerminalOptions& options, const RoomAddress& address);

}  // namespace kegel

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/room/room_address.h"
#include "hostkit/room/room_view.h"
#include "hosts/room_link/room_connection.h"
#include "hosts/room_link/seat_tokens.h"
#include "os/result.h"

namespace kegel {

// A native front end's seat (or spectator's place) in a room: the room's
// connection, what it says read by the room's view, and the seat's token
// kept in the user's state folder, so that a front end that comes back takes
// its seat again.  Used on the front end's thread; `news` (from the
// connection's thread) tells it that Pump has something to take.
class JoinedRoom {
 public:
  // What Pump took.
  struct Taken {
    bool screen = false;  // the screen changed
    bool ended = false;   // the room's program has ended (said once a room)
    std::vector<SoundMessage> sounds;
    // What the front end tells the player: whose turn it is when a key was
    // refused, the connection lost and found.
    std::vector<std::string> notices;
    // Why the room is no longer there for this front end; nothing more comes.
    std::optional<std::string> failure;
  };

  // Finds the room of a short code, the token kept for the room, and
  // connects; or why it cannot.  `tokens`: where the tokens are kept (none:
  // nowhere).
  static Result<std::unique_ptr<JoinedRoom>> Open(const RoomAddress& address,
                                                  std::optional<SeatTokens> tokens,
                                                  std::function<void()> news);

  RoomView& View() { return view_; }
  const RoomView& View() const { return view_; }
  bool Connected() const { return connected_; }

  Taken Pump();
  // A key as the keyboard queue holds it; a spectator's keys go nowhere.
  // Once the room's game has ended, a seat's N asks for a new game with the
  // same people (`1 again`, sent again at the next `1 ended` when no
  // connection was open) and no other key goes.
  void Key(std::string_view key);
  // Gives the free `seat` to the computer, as the page's buttons do; the
  // sentence why not when this seat cannot (NoComputerAt).  The room's seats
  // or its refusal come later, in what Pump takes.
  std::optional<std::string> GiveToComputer(int seat);
  // Whether `key` ends the front end: Esc, once the room's game has ended.
  bool Stops(std::string_view key) const { return view_.Ended() && key == "\x1b"; }
  // What the front end says while the room's game has ended: the end and
  // what its keys do now.
  std::string EndSentence() const;
  // Leaves the room: no further connection.
  void Leave() { connection_->Finish(); }

 private:
  JoinedRoom(const RoomAddress& address, std::string room, std::optional<SeatTokens> tokens);
  void TakeLine(const std::string& line, Taken& taken);
  // The room's people play in the room it named now: this front end goes
  // there with its seat's token.
  void GoOn();

  RoomAddress address_;
  std::optional<SeatTokens> tokens_;
  RoomView view_;
  std::unique_ptr<RoomConnection> connection_;
  bool connected_ = false;
  bool over_ = false;
  // Gone on to another room: what the old one still sends is not taken.
  bool moving_ = false;
  // This seat's person has asked to play again.
  bool wantAgain_ = false;
};

}  // namespace kegel

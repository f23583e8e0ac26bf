/*
 * Keeps a place in a room of a server: it opens the connection, feeds what arrives to the view,
 * and gives the caller the notices, sounds and failures that result. Pump drains the messages and
 * leaves text lines to TakeLine. Two flags steer both: over_ ends the handling for good after a
 * refusal or a fatal error, and moving_ holds from the change to a next room until its connection
 * opens.
 */
#include "hosts/room_link/joined_room.h"

#include "hostkit/room/room_notices.h"
#include "hosts/room_link/short_code.h"

namespace kegel {
namespace {

// Why the server's answer to the handshake, a client's error, leaves the
// player no room here.
std::string RefusalOf(const std::string& status, const RoomAddress& address) {
  const std::string code = " (HTTP " + status + ")";
  if (status == "404") return "op dit adres is geen kamer" + code;
  if (status == "421")
    return "de server neemt het adres " + address.HostField() + " niet aan" + code;
  return "de server weigert de verbinding met deze kamer" + code;
}

}  // namespace

Result<std::unique_ptr<JoinedRoom>> JoinedRoom::Open(const RoomAddress& address,
                                                     std::optional<SeatTokens> tokens,
                                                     std::function<void()> news) {
  std::string room = address.room;
  // An address without a room is looked up as a short code first; when that fails, no connection
  // is made.
  if (room.empty()) {
    auto found = RoomOfShortCode(address);
    if (!found) return ErrorOf(found);
    room = *found;
  }
  std::unique_ptr<JoinedRoom> joined(new JoinedRoom(address, room, std::move(tokens)));
  joined->connection_ = std::make_unique<RoomConnection>(
      address.host, address.port, address.HostField(), joined->view_.Target(), std::move(news));
  return joined;
}

JoinedRoom::JoinedRoom(const RoomAddress& address, std::string room,
                       std::optional<SeatTokens> tokens)
    : address_(address), tokens_(std::move(tokens)), view_(std::move(room), address.watch) {
  // A watcher takes no stored token, even when there is a store.
  if (tokens_ && !address.watch) view_.SetToken(tokens_->Find(address_, view_.Code()));
}

JoinedRoom::Taken JoinedRoom::Pump() {
  Taken taken;
  for (RoomConnection::Message& message : connection_->Take()) {
    // Once the room is over, the rest of the batch is dropped, so the first failure is the one
    // reported.
    if (over_) break;
    switch (message.kind) {
      case RoomConnection::Message::Kind::kOpened:
        connected_ = true;
        // What comes from here on belongs to the new connection, so lines and bytes count again.
        moving_ = false;
        view_.Connecting();
        break;
      case RoomConnection::Message::Kind::kLost:
        connected_ = false;
        taken.notices.emplace_back("verbinden...");
        break;
      case RoomConnection::Message::Kind::kRefused:
        taken.failure = RefusalOf(message.data, address_);
        over_ = true;
        break;
      case RoomConnection::Message::Kind::kText:
        // While moving, the view already stands for the next room, and a late line of the old one
        // would be taken as its own.
        if (!moving_) TakeLine(message.data, taken);
        break;
      case RoomConnection::Message::Kind::kBytes:
        if (moving_) break;
        switch (view_.TakeBytes(message.data)) {
          case RoomView::Bytes::kScreen:
            taken.screen = true;
            break;
          case RoomView::Bytes::kSound:
            taken.sounds.push_back(view_.Sound());
            break;
          case RoomView::Bytes::kBad:
            // Not what the room sends: this connection goes, the next starts
            // whole.
            connection_->Reconnect();
            break;
        }
        break;
    }
  }
  // Set after the loop, when the view has taken in the whole batch, so that a later connection
  // uses its latest target.
  connection_->SetTarget(view_.Target());
  return taken;
}

void JoinedRoom::TakeLine(const std::string& line, Taken& taken) {
  // A connection taken up again at an ended room hears its end again.
  const bool ended = view_.Ended();
  // Read before TakeText changes the view, since the notice needs the seats as they were before
  // the line.
  const auto seatsBefore = view_.Seats();
  const RoomView::Line kind = view_.TakeText(line);
  if (auto notice = NoticeOf(view_, kind, seatsBefore)) {
    taken.notices.push_back(std::move(*notice));
  }
  switch (kind) {
    case RoomView::Line::kWelcome:
      if (tokens_ && view_.TokenIsNew()) tokens_->Keep(address_, view_.Code(), view_.Token());
      break;
    case RoomView::Line::kAgain:
      taken.notices.push_back("verder in kamer " + view_.AgainCode());
      GoOn();
      break;
    case RoomView::Line::kEnded:
      // The connection stays, to hear where the people play again.
      if (!ended) taken.ended = true;
      // The wish outlasts a lost connection: each time the end is heard it is sent again, until
      // GoOn clears it.
      if (wantAgain_) connection_->Send("1 again");
      break;
    case RoomView::Line::kError:
      // A refused token does not end the room: the stored one is replaced by an empty one, and the
      // connection is left to go on. Other reasons are final.
      if (view_.Why() == "token") {
        if (tokens_) tokens_->Keep(address_, view_.Code(), "");
      } else {
        taken.failure = view_.Why() == "full"   ? "deze kamer is vol"
                        : view_.Why() == "room" ? "deze kamer bestaat niet (meer)"
                                                : "de kamer weigert (" + view_.Why() + ")";
        over_ = true;
        connection_->Finish();
      }
      break;
    default:
      break;
  }
}

// Moves to the room where the people play again. A player's token is stored under the next code
// first, while the view still stands for the old room. The target is set before Reconnect, so that
// the new connection goes to the next room, and the wish to play again is cleared, having been
// met.
void JoinedRoom::GoOn() {
  const std::string next = view_.AgainCode();
  if (tokens_ && !address_.watch && !view_.Token().empty()) {
    tokens_->Keep(address_, next, view_.Token());
  }
  view_.GoOnTo(next);
  moving_ = true;
  wantAgain_ = false;
  connection_->SetTarget(view_.Target());
  connection_->Reconnect();
}

// Gives the reason when the seat cannot go to the computer. An empty result means that the request
// was sent, or that the room is over and nothing was done.
std::optional<std::string> JoinedRoom::GiveToComputer(int seat) {
  if (over_) return std::nullopt;
  if (auto why = NoComputerAt(view_, seat)) return why;
  connection_->Send("1 computer " + std::to_string(seat));
  return std::nullopt;
}

// Without a seat, keys go nowhere. During the game each key is sent on; after its end only N
// counts, and it is remembered so that it can be asked again after a reconnect.
void JoinedRoom::Key(std::string_view key) {
  if (view_.Seat() <= 0 || over_) return;
  if (!view_.Ended()) {
    connection_->Send(RoomView::KeyMessage(key));
  } else if (key == "n" || key == "N") {
    wantAgain_ = true;
    connection_->Send("1 again");
  }
}

// Offers N only to those with a seat, as Key ignores it from others.
std::string JoinedRoom::EndSentence() const {
  return view_.Seat() > 0 ? "Het spel is afgelopen. N: nog een keer, Esc: stoppen."
                          : "Het spel is afgelopen. Esc: stoppen.";
}

}  // namespace kegel

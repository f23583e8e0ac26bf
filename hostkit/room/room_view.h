#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hostkit/wire/kept_changes.h"
#include "hostkit/wire/screen_wire.h"
#include "pc/asking.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// What a seat or a spectator of a room knows of it, from the room's messages
// (docs/server.md): its seat and token, the seats' holders, the question
// that stands, the events so far, the screen, and whether the room's program
// has ended.  The same for the page's module and the native front ends; it
// holds no connection: the front end hands it each message that comes, and
// sends what it says to send.  Single-threaded.
class RoomView {
 public:
  enum class Holder { kFree, kPerson, kAway, kComputer };

  // Told of what the room's game asks and what happens in it, as an
  // observer of the machine is (an announcer).
  class Listener {
   public:
    virtual ~Listener() = default;
    // A new question (a connection taken up again repeats the one that
    // stands; it is not told again).
    virtual void Asked(const Question& question) = 0;
    // An event; `live` is false for the events before the first question of
    // the first connection: the game so far, to be learnt, not said.
    virtual void Happened(const GameEvent& event, bool live) = 0;
  };

  // What a text message was.
  enum class Line {
    kWelcome,
    kQuestion,
    kEvent,
    kSeats,
    kRefused,
    kEnded,
    kPong,
    kName,
    kJoin,
    kAgain,
    kError,
    kOther,  // no message of the room's (ignored)
  };
  // What a binary message was.
  enum class Bytes { kScreen, kSound, kBad };

  explicit RoomView(std::string code, bool watch = false) : code_(std::move(code)), watch_(watch) {}

  void SetListener(Listener* listener) { listener_ = listener; }
  // The token of this room's seat, kept from an earlier connection.
  void SetToken(std::string token) { token_ = std::move(token); }

  // A new connection begins: its first screen is a whole one.
  void Connecting();
  // The people play on in the room `code` (the room said `1 again CODE`):
  // the view starts anew there, keeping its listener and the seat's token
  // (or the spectator's wish), which the next connection brings.
  void GoOnTo(std::string code);
  // The path and query of the room's WebSocket for the next connection: the
  // room, the seat's token or the spectator's wish, the last event seen.
  std::string Target() const;

  Line TakeText(std::string_view line);
  // A screen message goes into Frame(), a sound message into Sound().
  Bytes TakeBytes(std::string_view message);

  // The message that sends a key (as the keyboard queue holds it).
  static std::string KeyMessage(std::string_view key);
  static constexpr std::string_view kPing = "1 ping";

  const std::string& Code() const { return code_; }
  // -1 before the welcome, 0 for a spectator.
  int Seat() const { return seat_; }
  const std::string& Token() const { return token_; }
  // Whether the last welcome brought a new token (to be kept).
  bool TokenIsNew() const { return tokenIsNew_; }
  const std::array<Holder, 4>& Seats() const { return seats_; }
  int Watching() const { return watching_; }
  const Question& Asking() const { return asked_; }
  // The seat that answers the table's questions: the lowest whose person is
  // there (seat 1 until the room has said who holds the seats), else 0 (the
  // computer answers them).
  int TableSeat() const;
  // The seat that answers the question that stands; 0: the computer or
  // nobody.
  int Answering() const;
  // The seat that answers a question of `asked` (0: a question of the
  // table's).
  int AnswererOf(int asked) const { return asked == 0 ? TableSeat() : asked; }
  // Whether the question that stands is this seat's to answer.
  bool AsksMe() const { return seat_ > 0 && Answering() == seat_; }
  // Whether the game has begun (its first event or a question of play):
  // the free seats are no longer given to the computer.
  bool Started() const { return started_; }
  bool Ended() const { return ended_; }
  // The last refusal's or error's word ("turn", "room", "full", "token") and
  // the refusal's seat.
  const std::string& Why() const { return why_; }
  int RefusedSeat() const { return refusedSeat_; }
  // The name of the player at `seat` (1-4) as the room last said it, or "".
  const std::string& Name(int seat) const;
  // The player at `seat` as the room's sentences name them: the name the
  // room told, else "speler N".
  std::string Who(int seat) const;
  // The room's short code for its invitation, or "".
  const std::string& JoinCode() const { return joinCode_; }
  // The room where the people play again, once the room has said so, or "".
  const std::string& AgainCode() const { return againCode_; }

  bool HasScreen() const { return haveScreen_; }
  const VideoFrame& Frame() const { return frame_; }
  std::uint64_t Generation() const { return generation_; }
  const SoundMessage& Sound() const { return sound_; }

 private:
  void Welcomed(std::string_view rest);
  void EventCame(std::string_view rest);
  void SeatsCame(std::string_view rest);
  void NameCame(std::string_view rest);
  void TakeQuestion(std::string_view text);
  void TakeEvent(std::string_view text, bool live);
  // Tells the listener of the new game that waits for its names.
  void NewGameDone();

  std::string code_;
  bool watch_ = false;
  Listener* listener_ = nullptr;
  int seat_ = -1;
  std::string token_;
  bool tokenIsNew_ = false;
  std::array<Holder, 4> seats_{};
  bool seatsKnown_ = false;
  int watching_ = 0;
  int takenSeats_ = 0;
  Question asked_;
  bool started_ = false;
  bool ended_ = false;
  bool catchingUp_ = false;
  std::uint64_t lastEvent_ = 0;
  int namedSeats_ = 0;                // the last seat whose name was asked, this game
  std::optional<GameEvent> newGame_;  // waiting for its names
  bool newGameLive_ = false;
  std::string why_;
  int refusedSeat_ = 0;
  std::array<std::string, 4> names_;
  std::string joinCode_;
  std::string againCode_;
  VideoFrame frame_;
  KeptChanges kept_;
  bool haveScreen_ = false;
  std::uint64_t generation_ = 0;
  SoundMessage sound_;
};

}  // namespace kegel

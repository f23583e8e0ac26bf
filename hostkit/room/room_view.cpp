/*
 * Keeps a room's state up to date from its messages: TakeText sorts text lines by their second
 * word and hands the rest to a handler, TakeBytes sorts binary ones into sound and screen. The
 * handlers store what they read before they call the listener, which runs inside TakeText. A new
 * game's event is held back until its names are there, and NewGameDone lets it go before anything
 * that must come after it. Event number and token outlive a connection, so Target can ask for the
 * rest.
 */
#include "hostkit/room/room_view.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "hostkit/input/key_names.h"
#include "hostkit/wire/game_lines.h"

namespace kegel {
namespace {

// The words are views into `text` and live no longer than it does. Two spaces in a row give an
// empty word; one space at the end gives none.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const auto space = text.find(' ');
    words.push_back(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  return words;
}

template <typename Number>
std::optional<Number> NumberOf(std::string_view word) {
  // The whole word must be the number: 12x and an empty word give none.
  Number number{};
  const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), number);
  if (problem != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return number;
}

// What follows the first `count` words of `line`.
std::string_view After(std::string_view line, int count) {
  // Cuts no further than asked, so the spaces inside a player's name survive.
  for (int word = 0; word < count; ++word) {
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return {};
    line.remove_prefix(space + 1);
  }
  return line;
}

std::optional<RoomView::Holder> HolderOf(std::string_view word) {
  if (word == "free") return RoomView::Holder::kFree;
  if (word == "person") return RoomView::Holder::kPerson;
  if (word == "away") return RoomView::Holder::kAway;
  if (word == "computer") return RoomView::Holder::kComputer;
  return std::nullopt;
}

// The questions before the game's play: the seats may still go to the
// computer.
bool BeforePlay(QuestionKind kind) {
  return kind == QuestionKind::kNone || kind == QuestionKind::kOpening ||
         kind == QuestionKind::kTitle || kind == QuestionKind::kCount ||
         kind == QuestionKind::kName;
}

// A room's code as the page takes one to go on to: 1 to 24 lower-case
// letters and digits.
bool IsRoomCode(std::string_view word) {
  return !word.empty() && word.size() <= 24 && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

void RoomView::Connecting() {
  // Changes to a screen mean nothing without the screen they start from, so TakeBytes refuses them
  // until a whole one has come. The old frame stays readable meanwhile.
  haveScreen_ = false;
  kept_.Forget();
}

void RoomView::GoOnTo(std::string code) {
  // The new view is filled before it replaces this one. What is not carried over returns to its
  // default, the last event's number among it, so Target asks the new room for its events from the
  // start.
  RoomView there(std::move(code), watch_);
  there.listener_ = listener_;
  there.token_ = std::move(token_);
  *this = std::move(there);
}

std::string RoomView::Target() const {
  std::string target = "/room?room=" + code_;
  if (watch_) {
    target += "&watch=1";
  } else if (!token_.empty()) {
    target += "&token=" + token_;
  }
  if (lastEvent_ > 0) target += "&since=" + std::to_string(lastEvent_);
  return target;
}

std::string RoomView::KeyMessage(std::string_view key) {
  return "1 key " + NameOfKey(key);
}

int RoomView::TableSeat() const {
  if (!seatsKnown_) return 1;
  // A person who is away is passed over: away, free, person, computer gives seat 3.
  const auto person = std::find(seats_.begin(), seats_.end(), Holder::kPerson);
  return person == seats_.end() ? 0 : static_cast<int>(person - seats_.begin()) + 1;
}

int RoomView::Answering() const {
  // Without this test no question at all would look like one of the table's, which also has seat
  // 0.
  if (asked_.kind == QuestionKind::kNone) return 0;
  return AnswererOf(asked_.seat);
}

RoomView::Line RoomView::TakeText(std::string_view line) {
  const auto words = Words(line);
  if (words.size() < 2 || words[0] != "1") return Line::kOther;
  const std::string_view kind = words[1];
  if (kind == "welcome") {
    Welcomed(After(line, 2));
    return Line::kWelcome;
  }
  if (kind == "question") {
    TakeQuestion(After(line, 2));
    return Line::kQuestion;
  }
  if (kind == "event") {
    EventCame(After(line, 2));
    return Line::kEvent;
  }
  if (kind == "seats") {
    SeatsCame(After(line, 2));
    return Line::kSeats;
  }
  if (kind == "ended") {
    // A new game still waiting for names must reach the listener now, as no name may follow.
    NewGameDone();
    ended_ = true;
    asked_ = {};
    return Line::kEnded;
  }
  if (kind == "pong") return Line::kPong;
  if (kind == "name") {
    NameCame(After(line, 2));
    return Line::kName;
  }
  if (kind == "join") {
    joinCode_ = words.size() > 2 ? std::string(words[2]) : std::string();
    return Line::kJoin;
  }
  if (kind == "again") {
    if (words.size() < 3 || !IsRoomCode(words[2])) return Line::kOther;
    againCode_ = std::string(words[2]);
    return Line::kAgain;
  }
  if (kind == "refused" || kind == "error") {
    why_ = words.size() > 2 ? std::string(words[2]) : std::string();
    // "1 refused turn 2" gives the word turn and seat 2; a missing or unreadable seat gives 0.
    refusedSeat_ = words.size() > 3 ? NumberOf<int>(words[3]).value_or(0) : 0;
    // A token the room does not know is no use again: the next connection
    // takes a new seat.
    if (kind == "error" && why_ == "token") token_.clear();
    return kind == "error" ? Line::kError : Line::kRefused;
  }
  return Line::kOther;
}

void RoomView::Welcomed(std::string_view rest) {
  const auto words = Words(rest);
  if (words.size() < 3) return;
  NewGameDone();
  seat_ = NumberOf<int>(words[1]).value_or(-1);
  tokenIsNew_ = words[2] != "-";
  if (tokenIsNew_) token_ = std::string(words[2]);
  // With no event seen yet, what comes before the first question is the past. After a break at
  // event 12 the events that follow are news, and count as live.
  catchingUp_ = lastEvent_ == 0;
}

void RoomView::NameCame(std::string_view rest) {
  const auto space = rest.find(' ');
  const auto seat = NumberOf<int>(rest.substr(0, space));
  if (!seat || *seat < 1 || *seat > 4) return;
  names_[static_cast<std::size_t>(*seat - 1)] =
      space == std::string_view::npos ? std::string() : std::string(rest.substr(space + 1));
  // A new game waits for its players' names, which come in the order of
  // the seats: the last seat's is the last.
  if (!newGame_ || names_[static_cast<std::size_t>(*seat - 1)].empty()) return;
  auto& names = newGame_->names;
  // The room may name seats that do not play in this game.
  if (*seat > static_cast<int>(names.size())) return;
  names[static_cast<std::size_t>(*seat - 1)] = names_[static_cast<std::size_t>(*seat - 1)];
  if (*seat == static_cast<int>(names.size())) NewGameDone();
}

const std::string& RoomView::Name(int seat) const {
  static const std::string kNone;
  if (seat < 1 || seat > 4) return kNone;
  return names_[static_cast<std::size_t>(seat - 1)];
}

std::string RoomView::Who(int seat) const {
  const std::string& name = Name(seat);
  return name.empty() ? "speler " + std::to_string(seat) : name;
}

void RoomView::TakeQuestion(std::string_view text) {
  NewGameDone();
  // Stands before the early return, so a repeated or unreadable question ends the catching up too.
  catchingUp_ = false;
  const auto question = QuestionFromText(text);
  if (!question || *question == asked_) return;
  asked_ = *question;
  if (!BeforePlay(asked_.kind)) started_ = true;
  // Names asked at seats 1, 2 and 3 leave 3 here, which TakeEvent takes as the number of players.
  if (asked_.kind == QuestionKind::kName) namedSeats_ = std::max(namedSeats_, asked_.seat);
  if (listener_ != nullptr) listener_->Asked(asked_);
}

void RoomView::EventCame(std::string_view rest) {
  const auto space = rest.find(' ');
  const auto number = NumberOf<std::uint64_t>(rest.substr(0, space));
  if (!number || space == std::string_view::npos) return;
  // Counted before the text is read, so an event that cannot be read is not asked for again by the
  // next connection.
  lastEvent_ = *number;
  TakeEvent(rest.substr(space + 1), !catchingUp_);
}

void RoomView::TakeEvent(std::string_view text, bool live) {
  // The held event goes out first, which keeps the listener's events in the room's order.
  NewGameDone();
  started_ = true;
  auto event = EventFromText(text);
  if (!event) return;
  if (event->kind == EventKind::kNewGame) {
    // The event carries no names: the seats are named by their numbers, as
    // many as were asked their names (or, for a game whose names were asked
    // before this connection, as are taken), until the room's name messages
    // that follow it name them.
    const int players = namedSeats_ > 0 ? namedSeats_ : takenSeats_;
    for (int seat = 1; seat <= players; ++seat) {
      event->names.push_back("Speler " + std::to_string(seat));
    }
    namedSeats_ = 0;
    newGame_ = std::move(*event);
    // Kept with the event, since catchingUp_ may have changed by the time it is told.
    newGameLive_ = live;
    // With no players no name could ever let the event go.
    if (players == 0) NewGameDone();
    return;
  }
  if (listener_ != nullptr) listener_->Happened(*event, live);
}

void RoomView::NewGameDone() {
  if (!newGame_) return;
  const GameEvent event = std::move(*newGame_);
  // Cleared before the listener is called, so the event is told once even if that call leads back
  // here.
  newGame_.reset();
  if (listener_ != nullptr) listener_->Happened(event, newGameLive_);
}

void RoomView::SeatsCame(std::string_view rest) {
  const auto words = Words(rest);
  if (words.size() < 5) return;
  // Filled aside and stored only when all four words are known; one bad word leaves the old
  // holders standing.
  std::array<Holder, 4> seats{};
  for (std::size_t seat = 0; seat < seats.size(); ++seat) {
    const auto holder = HolderOf(words[seat]);
    if (!holder) return;
    seats[seat] = *holder;
  }
  seats_ = seats;
  seatsKnown_ = true;
  // Away and computer count as taken: "person away free computer 2" gives 3 taken seats and 2
  // watching.
  takenSeats_ = static_cast<int>(
      std::count_if(seats.begin(), seats.end(), [](Holder h) { return h != Holder::kFree; }));
  watching_ = NumberOf<int>(words[4]).value_or(0);
}

RoomView::Bytes RoomView::TakeBytes(std::string_view message) {
  if (message.size() > 1 && message[1] == kSoundPieces) {
    return DecodeSound(message, sound_) ? Bytes::kSound : Bytes::kBad;
  }
  // Only a whole screen comes before the first screen.
  if (!haveScreen_ && (message.size() < 2 || message[1] != kWholeScreen)) return Bytes::kBad;
  if (!kept_.Apply(message, frame_)) return Bytes::kBad;
  haveScreen_ = true;
  // Rises only when a message was applied, so a front end can tell a new screen by it.
  ++generation_;
  return Bytes::kScreen;
}

}  // namespace kegel

#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/room_client.h"

namespace kegel::testing {

// The words of a question line: "question KIND SEAT KEYS".
struct AskedLine {
  std::string kind;
  int seat = 0;
  std::vector<std::string> keys;
};
AskedLine ParseAsked(const std::string& line);

// The keys a person answers a question with, by the question's own words:
// any key where any key will do, the player count `players`, a name of a
// letter and the seat, the first pawn offered, entering a pawn after a six,
// "n" at the quit and replay questions.  Each next `attempt` takes the next
// pawn offered, or the other choice after a six.
std::vector<std::string> AnswerOf(const AskedLine& asked, int players, int attempt = 0);

// The word of `seat` (1 to 4) in the words of a seats line ("person",
// "away", "computer", "free"); empty when the line has none.
std::string SeatWord(const std::string& seats, int seat);
// The seat that answers the questions of the whole table by the words of a
// seats line, as a page reads it: the lowest seat whose person is there; 0
// when none is (the computer answers them then).
int TableSeat(const std::string& seats);

// Whether the room's recording at `recording` has its end line.
bool RecordingEnded(const std::filesystem::path& recording);

// People at their own pages in one room, each answering the questions the
// room's game asks their seat, once each, as the room tells them (pawns in
// turn, so that a pawn that may not move is not chosen for ever).  The first
// page watches the questions for all.
class RoomTable {
 public:
  RoomTable(boost::asio::io_context& io, std::vector<RoomClient*> seats, int players)
      : io_(io), seats_(std::move(seats)), players_(players) {}

  // Plays until `done` holds (checked after every message) or `limit`
  // passes; true when it holds.  The table's questions go to the seat the
  // watcher's seats line names for them.  Seats whose page is absent are
  // skipped (the computer answers for them once the room gives it the seat).
  bool PlayUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  // Called with each question before it is answered.
  std::function<void(const AskedLine&)> beforeAnswer;
  // The watching page (the first seat's, unless set).
  void Watch(RoomClient* watcher) { watcher_ = watcher; }
  void SetSeat(int seat, RoomClient* client) {
    seats_[static_cast<std::size_t>(seat - 1)] = client;
  }

 private:
  boost::asio::io_context& io_;
  std::vector<RoomClient*> seats_;
  int players_;
  RoomClient* watcher_ = nullptr;
  std::uint64_t answered_ = 0;
  int tries_ = 0;  // pawn and six questions answered
};

// Plays until `watcher` has seen `kind` asked of `seat` `times` times after
// the call (a throw, not a pause of the turn), within two minutes.
bool PlayUntilAsked(RoomTable& table, RoomClient& watcher, const std::string& kind, int seat,
                    int times = 1);

// Two people enter the room `code` at the server on `port` (with their
// seats' `tokens` when they have them, else taking the first two seats and
// keeping the tokens they are given), the first stops the game at its first
// throw, and asks to play again: the room the room sends them on to, "" when
// it does not within a minute or so.
std::string PlayToTheEndAndAgain(boost::asio::io_context& io, unsigned short port,
                                 const std::string& code, std::array<std::string, 2>& tokens);

}  // namespace kegel::testing

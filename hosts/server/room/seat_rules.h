#pragma once

#include <array>
#include <optional>
#include <string>

#include "pc/asking.h"

namespace kegel {

// Who holds a seat, as the seats line says it.
enum class Holder {
  kFree,      // nobody has taken it
  kPerson,    // its person is connected
  kAway,      // its person dropped and the seat is held for them
  kComputer,  // the computer plays it
};

// The seats of a room, 1 to 4.
struct Seating {
  std::array<Holder, 4> holders{};
  // A person has taken a seat (whether there now or not).
  bool entered = false;

  Holder Of(int seat) const { return holders[static_cast<std::size_t>(seat - 1)]; }
};

// The seat whose person answers the questions of the whole table (the
// opening, the title, the player count, the quit question, play again, the
// exit page): the lowest seat whose person is there; 0 when none is.
int TableSeat(const Seating& seating);

// Whether the computer answers the questions of the whole table: people have
// been in the room, and none is there now or has a seat held for them.
bool ComputerHasTheTable(const Seating& seating);

// Who is heard at a question: the seat it belongs to, and the table's seat
// for the questions of the whole table.  0 when nobody is asked, or no person
// answers the table's question.
int Answerer(const Question& question, const Seating& seating);

// Whether the game asks a seat's own player here, so that a computer may
// answer in its place: its name, its throw and the pauses of its turn, its
// pawn and its six menu.
bool AsksSeat(const Question& question);

// The key the computer answers with where the computer player of the game
// never does: the colour settings of a seat it plays (Esc leaves them), and,
// when it has the table, the table's questions.  At those it ends the game:
// any key at the opening, the title and the exit page, "n" at the quit
// question (back to the game) and at play again, and at the player count the
// seats taken, at least 2.  Nothing where it answers nothing.
std::optional<std::string> ComputersOwnKey(const Question& question, const Seating& seating);

enum class KeyVerdict {
  kTaken,        // the key goes to the program
  kNotAsked,     // the program asks nothing now
  kNotYourTurn,  // another seat is asked
  kNoAnswer,     // the key means nothing here
  kAnswered,     // this question's answer waits to be taken
};

// What becomes of `key` (as the keyboard queue holds it) from `seat` (0 for
// a spectator) at `question`, whose answer waits to be taken by the program
// when `answered`.  A typed line takes any number of keys; every other
// question one at a time.
KeyVerdict JudgeKey(const Question& question, const Seating& seating, bool answered, int seat,
                    const std::string& key);

}  // namespace kegel

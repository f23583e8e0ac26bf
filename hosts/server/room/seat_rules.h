#pragma once

#include <string>

#include "pc/asking.h"

namespace kegel {

// Who is heard at a question: the seat it belongs to, and the first seat for
// the questions of the whole table (the opening, the title, the player count,
// the quit question, play again, the exit page).  0 when nobody is asked.
int Answerer(const Question& question);

// Whether the game asks a seat's own player here, so that a computer may
// answer in its place: its name, its throw and the pauses of its turn, its
// pawn and its six menu.
bool AsksSeat(const Question& question);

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
KeyVerdict JudgeKey(const Question& question, bool answered, int seat, const std::string& key);

}  // namespace kegel

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kegel {

// What the program asks at a key wait, as the game itself describes it where
// it asks.  Front ends that are not one keyboard at one screen (the computer
// players, keys on a touch screen, the seats of a room, spoken announcements)
// read this instead of the screen.
enum class QuestionKind {
  kNone,     // not at a key wait
  kOpening,  // any key ends the opening
  kTitle,    // any key ends the title
  kExit,     // any key ends the program: the exit page, or a failure's report
  kCount,    // the player count
  kName,     // a seat's name, typed as a line
  kThrow,    // a seat's turn: its throw ("k" opens the colour settings), or a pause of it
  kPawn,     // which pawn a seat moves
  kSix,      // the six menu: enter a pawn or move one
  kColours,  // the colour settings
  kQuit,     // the quit question
  kAgain,    // play again
};

struct Question {
  QuestionKind kind = QuestionKind::kNone;
  // 1 to 4 for a seat's question, 0 for one that belongs to the whole table.
  int seat = 0;
  // The keys that mean something here, as the game compares them: one
  // character ("2", "j", "\x1b"), or code 0 and a scan code for a key without
  // one (F10).  In the order the game lists them.
  std::vector<std::string> keys{};
  // Any other key answers too (the opening, a throw, a pause).
  bool anyKey = false;
  // The answer is a typed line (a name).
  bool text = false;

  bool operator==(const Question&) const = default;
};

// A question that any key answers.
inline Question AnyKeyQuestion(QuestionKind kind, int seat = 0) {
  return {kind, seat, {}, true, false};
}

// The protocol's word for a kind: "none", "opening", ... "again".
std::string_view KindName(QuestionKind kind);

// What happened in a game, told by the game as it happens.  Positions are
// those the game keeps: 0 at home, 1 to 40 on the track, 100 finished.
enum class EventKind {
  kThrow,    // seat threw value
  kEntry,    // seat's pawn came into play
  kMove,     // seat's pawn moved from a position to another
  kCapture,  // seat's pawn sent owner's ownerPawn home
  kHome,     // seat's pawn finished
  kWin,      // seat won
  kNewGame,  // a new game starts: the players are named, the board is drawn
};

struct GameEvent {
  EventKind kind = EventKind::kNewGame;
  int seat = 0;
  int pawn = 0;
  int value = 0;  // the die of a throw
  int from = 0;
  int to = 0;
  int owner = 0;
  int ownerPawn = 0;
  // A new game's players, seat 1 first, by the names the game gave them.
  std::vector<std::string> names{};

  bool operator==(const GameEvent&) const = default;
};

// An event as the protocol writes it: "throw 1 6", "move 2 1 11 17", ...
std::string EventText(const GameEvent& event);

}  // namespace kegel

/*
 * Turns questions and game events into the words of the text protocol. Both functions switch over
 * an enum without a default case, so a value that is no enumerator falls through to the return at
 * the end.
 */
#include "pc/asking.h"

namespace kegel {

std::string_view KindName(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::kNone:
      return "none";
    case QuestionKind::kOpening:
      return "opening";
    case QuestionKind::kTitle:
      return "title";
    case QuestionKind::kExit:
      return "exit";
    case QuestionKind::kCount:
      return "count";
    case QuestionKind::kName:
      return "name";
    case QuestionKind::kThrow:
      return "throw";
    case QuestionKind::kPawn:
      return "pawn";
    case QuestionKind::kSix:
      return "six";
    case QuestionKind::kColours:
      return "colours";
    case QuestionKind::kQuit:
      return "quit";
    case QuestionKind::kAgain:
      return "again";
  }
  return "none";
}

std::string EventText(const GameEvent& event) {
  // Each number brings its own leading space: a capture by seat 2, pawn 1, of owner 3's pawn 4
  // gives "capture 2 1 3 4".
  const auto n = [](int value) { return " " + std::to_string(value); };
  const std::string seat = n(event.seat);
  switch (event.kind) {
    case EventKind::kThrow:
      return "throw" + seat + n(event.value);
    case EventKind::kEntry:
      return "enter" + seat + n(event.pawn);
    case EventKind::kMove:
      return "move" + seat + n(event.pawn) + n(event.from) + n(event.to);
    case EventKind::kCapture:
      return "capture" + seat + n(event.pawn) + n(event.owner) + n(event.ownerPawn);
    case EventKind::kHome:
      return "home" + seat + n(event.pawn);
    case EventKind::kWin:
      return "win" + seat;
    case EventKind::kNewGame:
      // The players' names in the event are not written out.
      return "newgame";
  }
  return "newgame";
}

}  // namespace kegel

/*
 * Decides who may answer a question and what the computer answers by itself, purely from the
 * question and the seating passed in. JudgeKey relies on Answerer, which falls back to TableSeat
 * when the question names no seat.
 */
#include "hosts/server/room/seat_rules.h"

#include <algorithm>
#include <cstddef>

namespace kegel {

int TableSeat(const Seating& seating) {
  for (int seat = 1; seat <= 4; ++seat) {
    // A seat held for an absent person is passed over: with seat 1 away and seat 2 connected, the
    // result is 2.
    if (seating.Of(seat) == Holder::kPerson) return seat;
  }
  return 0;
}

bool ComputerHasTheTable(const Seating& seating) {
  // Without this test a fresh room, with all seats free, would count as the computer's.
  return seating.entered &&
         std::none_of(seating.holders.begin(), seating.holders.end(), [](Holder holder) {
           return holder == Holder::kPerson || holder == Holder::kAway;
         });
}

int Answerer(const Question& question, const Seating& seating) {
  if (question.kind == QuestionKind::kNone) return 0;
  return question.seat == 0 ? TableSeat(seating) : question.seat;
}

bool AsksSeat(const Question& question) {
  switch (question.kind) {
    case QuestionKind::kName:
    case QuestionKind::kThrow:
    case QuestionKind::kPawn:
    case QuestionKind::kSix:
      return question.seat >= 1;
    default:
      return false;
  }
}

std::optional<std::string> ComputersOwnKey(const Question& question, const Seating& seating) {
  // Colour settings belong to a seat, so they are settled before the table test and get an answer
  // even while people are present.
  if (question.kind == QuestionKind::kColours) {
    if (question.seat < 1 || question.seat > 4 || seating.Of(question.seat) != Holder::kComputer) {
      return std::nullopt;
    }
    return "\x1b";
  }
  if (question.seat != 0 || !ComputerHasTheTable(seating)) return std::nullopt;
  switch (question.kind) {
    case QuestionKind::kOpening:
    case QuestionKind::kTitle:
    case QuestionKind::kExit:
      return " ";
    case QuestionKind::kQuit:
    case QuestionKind::kAgain:
      return "n";
    case QuestionKind::kCount: {
      // No person or held seat can remain here, so this counts computer seats: one gives "2",
      // three give "3".
      const auto taken = std::count_if(seating.holders.begin(), seating.holders.end(),
                                       [](Holder holder) { return holder != Holder::kFree; });
      return std::to_string(std::max<std::ptrdiff_t>(2, taken));
    }
    default:
      return std::nullopt;
  }
}

KeyVerdict JudgeKey(const Question& question, const Seating& seating, bool answered, int seat,
                    const std::string& key) {
  if (question.kind == QuestionKind::kNone) return KeyVerdict::kNotAsked;
  // Answerer can return 0 as well, so without the first test a spectator would match it.
  if (seat == 0 || seat != Answerer(question, seating)) return KeyVerdict::kNotYourTurn;
  // Must precede the answered test, or a typed line would stop after its first key.
  if (question.text) return KeyVerdict::kTaken;
  if (answered) return KeyVerdict::kAnswered;
  const bool listed =
      std::find(question.keys.begin(), question.keys.end(), key) != question.keys.end();
  return listed || question.anyKey ? KeyVerdict::kTaken : KeyVerdict::kNoAnswer;
}

}  // namespace kegel

/*
 * Decides who is heard at a question and what becomes of one key, from the arguments alone and
 * with no state kept. JudgeKey builds on Answerer, so a wrong seat is turned away before the key
 * is looked at.
 */
#include "hosts/server/room/seat_rules.h"

#include <algorithm>

namespace kegel {

int Answerer(const Question& question) {
  if (question.kind == QuestionKind::kNone) return 0;
  return question.seat == 0 ? 1 : question.seat;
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

KeyVerdict JudgeKey(const Question& question, bool answered, int seat, const std::string& key) {
  const int answerer = Answerer(question);
  if (answerer == 0) return KeyVerdict::kNotAsked;
  if (seat != answerer) return KeyVerdict::kNotYourTurn;
  // Tested before `answered`, so a typed line goes on taking keys while earlier ones still wait.
  if (question.text) return KeyVerdict::kTaken;
  if (answered) return KeyVerdict::kAnswered;
  const bool listed =
      std::find(question.keys.begin(), question.keys.end(), key) != question.keys.end();
  return listed || question.anyKey ? KeyVerdict::kTaken : KeyVerdict::kNoAnswer;
}

}  // namespace kegel

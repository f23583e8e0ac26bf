// A room's question and event lines read back into what the game told: every
// line the room writes gives back the question or event it was written from,
// and a line that is not one gives nothing.
#include "hostkit/wire/game_lines.h"

#include <gtest/gtest.h>

#include "hostkit/input/asking_text.h"
#include "pc/keyboard.h"

namespace kegel {
namespace {

TEST(GameLines, QuestionsReadBackAsWritten) {
  const Question questions[] = {
      {},
      AnyKeyQuestion(QuestionKind::kOpening),
      {QuestionKind::kCount, 0, {"2", "3", "4", Keyboard::Extended(68)}, false, false},
      {QuestionKind::kName, 3, {}, false, true},
      {QuestionKind::kThrow, 2, {"k", "K", Keyboard::Extended(68)}, true, false},
      {QuestionKind::kColours, 1, {"1", "\x1b", "s"}, false, false},
      {QuestionKind::kAgain, 0, {"j", "J", "n", "N", " "}, false, false},
  };
  for (const Question& question : questions) {
    const std::string line = AskingText(question);
    EXPECT_EQ(QuestionFromText(line), question) << line;
  }
  for (const char* line : {"", "throw 1", "throw 5 any", "ask 0 any", "pawn 1 1,,2", "pawn x 1",
                           "pawn 1 nokey", "title 0 any extra"}) {
    EXPECT_EQ(QuestionFromText(line), std::nullopt) << line;
  }
}

TEST(GameLines, EventsReadBackAsWritten) {
  const GameEvent events[] = {
      {EventKind::kNewGame},
      {EventKind::kThrow, 3, 0, 6},
      {EventKind::kEntry, 2, 4},
      {EventKind::kMove, 1, 2, 0, 11, 17},
      {EventKind::kCapture, 4, 1, 0, 0, 0, 2, 3},
      {EventKind::kHome, 2, 1},
      {EventKind::kWin, 4},
  };
  for (const GameEvent& event : events) {
    const std::string line = EventText(event);
    EXPECT_EQ(EventFromText(line), event) << line;
  }
  for (const char* line :
       {"", "throw 1", "throw 1 6 2", "move 1 2 3", "win x", "newgame 2", "jump 1 2"}) {
    EXPECT_EQ(EventFromText(line), std::nullopt) << line;
  }
}

}  // namespace
}  // namespace kegel

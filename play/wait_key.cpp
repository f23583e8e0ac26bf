#include "play/wait_key.h"

#include <optional>

#include "play/phase_jumps.h"

namespace kegel {
namespace {

constexpr int kQuestionRow = 23;

// Shows the quit question; the cursor then stands at the start of row 24.
void AskToStop(Machine& machine) {
  machine.SetColours(16, 7);
  machine.MoveCursor(kQuestionRow, 1);
  machine.PrintLine("Stoppen Ja / Nee ?");
}

}  // namespace

Question TurnPause(const GameState& game) {
  return AnyKeyQuestion(QuestionKind::kThrow, game.CurrentPlayer);
}

void WaitKey(ProgramContext& context, Question question) {
  Machine& machine = context.machine;
  const std::string f10 = Keyboard::Extended(scan::kF10);
  question.keys.push_back(f10);
  const Machine::Asked asked = machine.Ask(std::move(question));
  std::optional<Machine::Asked> quitQuestion;
  // F10 at the question asks it again, nested; the depth is counted here instead
  // of on the call stack.  A nested question saves the cursor where the outer
  // one left it, the start of row 24, so only the outermost position is kept.
  int openQuestions = 0;
  int savedRow = 1;
  int savedColumn = 1;
  for (;;) {
    const std::string key = machine.WaitForKeyPress();
    if (key == f10) {
      if (openQuestions == 0) {
        savedRow = machine.CursorRow();
        savedColumn = machine.CursorColumn();
        quitQuestion.emplace(machine, Question{QuestionKind::kQuit, 0, {"J", "j", "N", "n", f10}});
      }
      ++openQuestions;
      AskToStop(machine);
      continue;
    }
    if (openQuestions == 0) {
      context.LastKey = key;
      return;
    }
    if (key == "J" || key == "j") throw QuitToExitScreen{};
    if (key == "N" || key == "n") {
      machine.SetColours(context.colours.TextForeground, context.colours.TextBackground);
      machine.MoveCursor(kQuestionRow, 1);
      machine.PrintBlanks(19);
      machine.EndLine();
      --openQuestions;
      if (openQuestions == 0) {
        machine.MoveCursor(savedRow, savedColumn);
        quitQuestion.reset();
      } else {
        machine.MoveCursor(kQuestionRow + 1, 1);
      }
    }
  }
}

}  // namespace kegel

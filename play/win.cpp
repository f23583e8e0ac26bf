#include "play/win.h"

#include "game/board.h"
#include "game/pawns.h"
#include "play/phase_jumps.h"
#include "play/wait_key.h"

namespace kegel {

void PlayWin(ProgramContext& context) {
  Machine& machine = context.machine;
  machine.Tell({EventKind::kWin, context.game.CurrentPlayer});
  machine.SetColours(15, context.colours.TextBackground);
  machine.MoveCursor(20, 1);
  machine.PrintLine("JE HEBT GEWONNEN!!!");
  UseTextColours(context);
  DrawPawns(context);
  // No octave of its own: it plays in the octave the finishing tune left.
  machine.PlayNotes("L18eagfcbdgfagcbegcefgcebdgfacb");
  // The first key after the win is the winner's; once the question has been
  // shown, every key wait belongs to the table.
  Question beforeQuestion = TurnPause(context.game);
  for (;;) {
    WaitKey(context, beforeQuestion);
    machine.MoveCursor(21, 1);
    machine.PrintLine("Nog een keer J/N");
    WaitKey(context, {QuestionKind::kAgain, 0, {"J", "j", "N", "n"}});
    beforeQuestion = AnyKeyQuestion(QuestionKind::kAgain);
    const std::string& answer = context.LastKey;
    if (answer == "J" || answer == "j") throw RestartProgram{};
    if (answer == "N" || answer == "n") return;
  }
}

}  // namespace kegel

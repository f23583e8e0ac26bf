/*
 * Runs the game as appended lines of text: one poll loop sorts key presses into questions,
 * answered at once from the announcer, and game keys, passed to the runner. The announcer observes
 * the machine from before Start() until after Finish(), so it is there for the whole run. Its
 * sentences and the answers share one `lines`, whose lock keeps each line whole. The loop is left
 * only when TakeWakeups() is true.
 */
#include "hosts/terminal/reader_front_end.h"

#include <poll.h>
#include <unistd.h>

#include "hostkit/speech/announcer.h"
#include "hosts/terminal/reader_lines.h"

namespace kegel {

std::optional<ReaderQuestion> ReaderQuestionOf(const TermKey& key) {
  if (key.name == "f1") return ReaderQuestion::kMyPawns;
  if (key.name == "f2") return ReaderQuestion::kAllPawns;
  if (key.name == "f3") return ReaderQuestion::kLastThrow;
  if (key.name == "f4") return ReaderQuestion::kKeysAsked;
  if (key.name == "f5") return ReaderQuestion::kRepeat;
  return std::nullopt;
}

std::string ReaderAnswer(const Announcer& announcer, ReaderQuestion question) {
  switch (question) {
    case ReaderQuestion::kMyPawns:
      return announcer.MyPawns();
    case ReaderQuestion::kAllPawns:
      return announcer.AllPawns();
    case ReaderQuestion::kLastThrow:
      return announcer.LastThrow();
    case ReaderQuestion::kKeysAsked:
      return announcer.KeysAsked();
    case ReaderQuestion::kRepeat:
      return announcer.LastSentence();
  }
  return "";
}

std::string ReaderHelp() {
  return "Kegelrace voor een schermlezer. F1: waar staan mijn pionnen, F2: waar staan alle "
         "pionnen, F3: de laatste worp, F4: welke toetsen, F5: zeg het nog eens.";
}

int RunReaderFrontEnd(ProgramRunner& runner) {
  RawInput input;
  Lines lines;
  Announcer announcer([&lines](const std::string& sentence) { lines.Write(sentence); });
  Machine& machine = runner.GetMachine();
  machine.AddObserver(announcer);
  lines.Write(ReaderHelp());
  runner.Start();
  KeyDecoder decoder;
  bool inputOpen = true;
  while (true) {
    // poll() passes over a descriptor of -1, so once the input has closed its lasting hang-up no
    // longer wakes the loop, which goes on waiting for the program's end.
    pollfd waits[] = {{inputOpen ? STDIN_FILENO : -1, POLLIN, 0},
                      {runner.Wakeups(), POLLIN, 0},
                      {runner.Signals().Descriptor(), POLLIN, 0}};
    // The 50 ms limit holds only while a key is half received; a result of 0 then tells Take()
    // that a lone Esc is a key.
    const int ready = poll(waits, 3, decoder.Incomplete() ? kSequencePause : -1);
    if (ready < 0) continue;
    if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char bytes[256];
      const auto count = read(STDIN_FILENO, bytes, sizeof bytes);
      if (count > 0) {
        decoder.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
      } else {
        // The terminal has gone; the game cannot be played on.
        inputOpen = false;
        runner.Close();
      }
    }
    for (const TermKey& key : decoder.Take(ready == 0)) {
      if (const auto question = ReaderQuestionOf(key)) {
        lines.Write(ReaderAnswer(announcer, *question));
      } else if (auto gameKey = GameKey(key)) {
        runner.Give(std::move(*gameKey));
      }
    }
    for (const int signal : runner.Signals().Take()) {
      if (signal != SIGTSTP) continue;
      // The shell needs the saved modes while the program is stopped; the raw ones return
      // afterwards.
      input.Restore();
      TerminalSignals::StopHere();
      input.Apply();
    }
    if ((waits[1].revents & POLLIN) != 0 && runner.TakeWakeups()) break;
  }
  const int status = runner.Finish();
  machine.RemoveObserver(announcer);
  return status;
}

}  // namespace kegel

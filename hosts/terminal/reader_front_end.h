#pragma once

#include <optional>
#include <string>

#include "hostkit/speech/announcer.h"
#include "hosts/terminal/program_runner.h"
#include "hosts/terminal/terminal_keys.h"

namespace kegel {

// The front end's own keys in the screen-reader mode, each a question the
// player asks the front end, answered in one line; the game never sees them.
// The game gives no meaning of its own to F1 to F5 (it takes F10 only), so
// at a wait for any key the other keys still answer it, and at every other
// wait they were keys it passes over.
enum class ReaderQuestion { kMyPawns, kAllPawns, kLastThrow, kKeysAsked, kRepeat };
std::optional<ReaderQuestion> ReaderQuestionOf(const TermKey& key);

// The answer to a front end's question, one sentence.
std::string ReaderAnswer(const Announcer& announcer, ReaderQuestion question);

// The line that tells the player the front end's keys, said first.
std::string ReaderHelp();

// Runs the program for a screen reader or a braille display: lines appended
// to standard output and nothing else (no cursor movement, no colours), one
// for each of the game's questions and events, and the answers to the
// front end's questions.  Returns the program's exit status.
int RunReaderFrontEnd(ProgramRunner& runner);

}  // namespace kegel

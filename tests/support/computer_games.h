#pragma once

#include <functional>
#include <string>
#include <vector>

#include "computer/computer_player.h"
#include "hosts/headless/session.h"
#include "pc/program.h"

namespace kegel::testing {

// The game's program, followed by `player`, who answers its seats' key waits
// in a session whose options name it as the computer (or in none, nothing).
Program FollowedBy(ComputerPlayer* player);

// A headless session in a fresh game directory with the shipped files, fed by
// `next`, which sees the answers to its last batch of commands (their lines)
// and gives the next batch; an empty batch ends the input.  A `watch` given
// observes the program's machine while the program runs.
struct Conversation {
  std::vector<std::string> transcript;  // every answer line, in order
  std::string errors;
  int status = 0;
};
Conversation Converse(HeadlessOptions options,
                      const std::function<std::string(const std::vector<std::string>&)>& next,
                      Machine::Observer* watch = nullptr);
// The same with one script for the whole session.
Conversation RunSession(HeadlessOptions options, const std::string& script,
                        Machine::Observer* watch = nullptr);

// The last answer's status line and a screen's row (1-based) from the data
// lines of a `screen` command that came first in a batch.
const std::string& Status(const std::vector<std::string>& answer);
std::string ScreenRow(const std::vector<std::string>& answer, int row);

}  // namespace kegel::testing

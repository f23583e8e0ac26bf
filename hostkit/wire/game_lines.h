#pragma once

#include <optional>
#include <string_view>

#include "pc/asking.h"

namespace kegel {

// The question and the events as a room's text messages carry them, read
// back: "throw 1 k,K,f10,any" as AskingText writes a question, "move 2 1 11 17"
// as EventText writes an event.  A page that shows a room learns the game from
// them, as an observer of the machine does.  Nothing for a line that is not
// one; a new game's names do not travel, so its event has none.
std::optional<Question> QuestionFromText(std::string_view text);
std::optional<GameEvent> EventFromText(std::string_view text);

}  // namespace kegel

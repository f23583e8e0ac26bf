#pragma once

#include <span>
#include <string_view>

namespace kegel {

// One line of a help page: the keys, and what they do.
struct HelpLine {
  std::string_view keys;
  std::string_view does;
};

// The keys of the game itself, the same in every front end.
std::span<const HelpLine> GameKeysHelp();

// The keys of the window, which the game never sees.
std::span<const HelpLine> WindowKeysHelp();

// The keys and the touches of the page, which the game never sees either.
std::span<const HelpLine> PageKeysHelp();

// The keys of a window or terminal in a room of the game server, which the
// room never sees.
std::span<const HelpLine> RoomKeysHelp();

// The headings of the lists.
std::string_view GameKeysHeading();
std::string_view WindowKeysHeading();
std::string_view PageKeysHeading();
std::string_view RoomKeysHeading();

}  // namespace kegel

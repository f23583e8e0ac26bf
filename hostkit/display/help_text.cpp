#include "hostkit/display/help_text.h"

namespace kegel {
namespace {

constexpr HelpLine kGameKeys[] = {
    {"any key", "ends the opening, title or exit page; throws the die"},
    {"2, 3, 4", "the number of players"},
    {"letters, Enter", "a name; Backspace or Left: a letter less, Esc: all"},
    {"1 - 4", "the pawn to move"},
    {"1, 2", "after a six: 1 brings a pawn into play, 2 moves one"},
    {"k", "before a throw: the colour settings"},
    {"1 - 5, 4 6, s, Esc", "colour settings: choose, change, save, back"},
    {"F10", "stop the game (then j or n)"},
    {"j, n", "play again or not"},
};

constexpr HelpLine kWindowKeys[] = {
    {"Ctrl+F1", "this help (any key or click closes it)"},
    {"Alt+Enter", "full screen or window"},
    {"Ctrl+F5", "a picture of the screen into the pictures folder"},
    {"Ctrl+F8", "sound off and on"},
    {"F11", "the next phosphor colour (monochrome screen)"},
    {"Ctrl+F9, Ctrl+Q", "quit at once"},
};

}  // namespace

std::span<const HelpLine> GameKeysHelp() {
  return kGameKeys;
}

std::span<const HelpLine> WindowKeysHelp() {
  return kWindowKeys;
}

std::string_view GameKeysHeading() {
  return "Keys of the game";
}

std::string_view WindowKeysHeading() {
  return "Keys of the window";
}

}  // namespace kegel

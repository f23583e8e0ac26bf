#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kegel {

// The most characters of a word that a message shows.
inline constexpr std::size_t kMostShownCharacters = 40;

// A word taken from a file or a command line as a message shows it: every
// control character, and every byte that is not part of UTF-8 text, escaped
// (\t, \n, \r, else \xNN), so that what a message quotes can neither steer the
// terminal nor hide itself; and a word longer than kMostShownCharacters cut
// there, with "..." after it.
std::string Printable(std::string_view word);

}  // namespace kegel

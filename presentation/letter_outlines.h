#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kegel {

// The maker's name that the opening writes letter by letter.
inline constexpr std::string_view kMakerName = "DWARRELKOTTER";

// One drawing macro per letter of the maker's name, entries 1 to 13 (index 0
// unused).  Each starts with the pen on the letter's bottom-left corner, draws
// the closed outline (and the inner outline of a letter with a hole) within 48
// x 71 pixels, and ends with blind moves that park the pen inside the area to
// fill.
using LetterTable = std::array<std::string, 14>;

// Fills the table for the maker's name; each letter is designed once and its
// outline copied to every later place where it recurs.
void FillLetterOutlines(LetterTable& outlines);

}  // namespace kegel

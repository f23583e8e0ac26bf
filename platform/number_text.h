#pragma once

#include <string>
#include <string_view>

namespace kegel {

// A number as the print service shows it: a sign position (blank or "-"), the
// digits and one trailing blank (" 5 ", "-3 ").
std::string PrintedForm(double value);

// The printed form without its trailing blank (" 5", "-3").
std::string NumberToText(double value);

// Skips leading blanks and reads the longest prefix that forms a number
// (sign, digits, decimal point and digits, exponent); 0 when there is none.
double TextToNumber(std::string_view text);

// A copy with A-Z and the code page 437 capitals Ç Ä Å É Ö Ü Ñ in small letters.
std::string LowerCase(std::string_view text);

// The largest whole number not above the value.
double WholePart(double value);

// The nearest whole number, halves to the even neighbour (how services take
// whole-number arguments); values beyond 10^15 saturate there, NaN gives 0.
long RoundToWhole(double value);

}  // namespace kegel

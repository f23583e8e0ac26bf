#pragma once

#include <cstdint>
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

// Reads the number at the start of a text one character at a time, in the
// way of TextToNumber, holding a bounded amount whatever the length of its
// digits: a run of a billion digits costs no more than a short one.
class NumberPrefix {
 public:
  // Takes the next character; false when it is not part of the number, which
  // has then ended (later characters are refused too).
  bool Take(char c);
  // The number read so far; 0 when it has no digits.
  double Value() const;

 private:
  enum class Part { kSign, kWhole, kFraction, kExponentMark, kExponentSign, kExponent, kEnded };

  bool TakeMantissaDigit(char c, bool fraction);
  bool TakeExponentMark(char c);

  Part part_ = Part::kSign;
  bool negative_ = false;
  bool anyDigit_ = false;
  // The significant digits, leading zeros left out, up to a length beyond
  // which further digits cannot change the nearest double; a dropped digit
  // that was not zero is remembered, as it still decides a tie.
  std::string digits_;
  bool droppedNonZero_ = false;
  // The value is digits_ x 10^scale_ x 10^(the exponent).
  std::int64_t scale_ = 0;
  bool exponentNegative_ = false;
  std::int64_t exponent_ = 0;
};

// A copy with A-Z and the code page 437 capitals Ç Ä Å É Ö Ü Ñ in small letters.
std::string LowerCase(std::string_view text);

// The largest whole number not above the value.
double WholePart(double value);

// The nearest whole number, halves to the even neighbour (how services take
// whole-number arguments); values beyond 10^15 saturate there, NaN gives 0.
std::int64_t RoundToWhole(double value);

}  // namespace kegel

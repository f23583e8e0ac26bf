/*
 * Turns numbers into printed text and back, with the rounding and small-letter helpers the
 * services share. Printing goes in layers: Digits formats the magnitude, NumberToText puts the
 * sign position in front and PrintedForm adds the trailing blank. Reading first finds the end of
 * the number by hand and gives strtod that prefix alone, so forms that strtod would accept by
 * itself, such as "inf" or hexadecimal, are not taken.
 */
#include "platform/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kegel {
namespace {

// The digits of a value as single precision shows them: whole numbers in full,
// others with up to seven significant digits and no leading zero (".5").
std::string Digits(double magnitude) {
  // Below 1e7 a whole number has at most seven digits; 10000000 goes the other way and becomes
  // "1E+07".
  if (magnitude == std::floor(magnitude) && magnitude < 1e7) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    return buffer;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7G", magnitude);
  std::string text = buffer;
  std::string exponent;
  if (const auto e = text.find('E'); e != std::string::npos) {
    exponent = text.substr(e);
    text.erase(e);
  }
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  return text + exponent;
}

}  // namespace

std::string NumberToText(double value) {
  // Negative zero compares equal to 0 as well, so "-0" is never shown.
  if (value == 0) return " 0";
  return (value < 0 ? "-" : " ") + Digits(std::fabs(value));
}

std::string PrintedForm(double value) {
  return NumberToText(value) + " ";
}

double TextToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  auto isDigit = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (isDigit(i)) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (isDigit(i)) ++i, ++digits;
  }
  // A sign or a point without any digit is no number: "-" and "." give 0.
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // The exponent counts only when a digit follows: "5E+" reads as 5.
    if (isDigit(j)) {
      while (isDigit(j)) ++j;
      end = j;
    }
  }
  std::string number(text.substr(start, end - start));
  for (char& c : number) {
    // strtod does not know the letter D as an exponent, so "1D2" is passed on as "1E2" and gives
    // 100.
    if (c == 'D' || c == 'd') c = 'E';
  }
  return std::strtod(number.c_str(), nullptr);
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto code = static_cast<unsigned char>(c);
    unsigned char lower = code;
    if (code >= 'A' && code <= 'Z') lower = static_cast<unsigned char>(code + 32);
    switch (code) {
      case 0x80:
        lower = 0x87;
        break;  // Ç ç
      case 0x8E:
        lower = 0x84;
        break;  // Ä ä
      case 0x8F:
        lower = 0x86;
        break;  // Å å
      case 0x90:
        lower = 0x82;
        break;  // É é
      case 0x99:
        lower = 0x94;
        break;  // Ö ö
      case 0x9A:
        lower = 0x81;
        break;  // Ü ü
      case 0xA5:
        lower = 0xA4;
        break;  // Ñ ñ
      default:
        break;
    }
    c = static_cast<char>(lower);
  }
  return out;
}

double WholePart(double value) {
  return std::floor(value);
}

long RoundToWhole(double value) {
  // Beyond this the value is no meaningful whole number for any service; it
  // saturates instead of overflowing the conversion.
  constexpr double kLimit = 1e15;
  if (std::isnan(value)) return 0;
  if (value > kLimit) return static_cast<long>(kLimit);
  if (value < -kLimit) return -static_cast<long>(kLimit);
  const double down = std::floor(value);
  const double fraction = value - down;
  long whole = static_cast<long>(down);
  // 2.5 has the even floor 2 and stays there, 3.5 goes up to 4, and -2.5 has the odd floor -3 and
  // goes up to -2.
  if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) ++whole;
  return whole;
}

}  // namespace kegel

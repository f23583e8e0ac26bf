#include "pc/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kegel {
namespace {

// The digits of a value as single precision shows them: whole numbers in full,
// others with up to seven significant digits and no leading zero (".5").
std::string Digits(double magnitude) {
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
  if (value == 0) return " 0";
  return (value < 0 ? "-" : " ") + Digits(std::fabs(value));
}

std::string PrintedForm(double value) {
  return NumberToText(value) + " ";
}

double TextToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  NumberPrefix number;
  while (i < text.size() && number.Take(text[i])) ++i;
  return number.Value();
}

namespace {

// More significant decimal digits than any double needs to be told apart from
// its neighbours and from the midpoints between them (767 at the most).
constexpr std::size_t kKeptDigits = 800;
// Beyond this power of ten every value is infinite or zero.
constexpr std::int64_t kPowerLimit = 100000000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool NumberPrefix::Take(char c) {
  switch (part_) {
    case Part::kSign:
      if (c == '+' || c == '-') {
        negative_ = c == '-';
        part_ = Part::kWhole;
        return true;
      }
      part_ = Part::kWhole;
      return Take(c);
    case Part::kWhole:
      if (IsDigit(c)) return TakeMantissaDigit(c, false);
      if (c == '.') {
        part_ = Part::kFraction;
        return true;
      }
      return TakeExponentMark(c);
    case Part::kFraction:
      if (IsDigit(c)) return TakeMantissaDigit(c, true);
      return TakeExponentMark(c);
    case Part::kExponentMark:
      if (c == '+' || c == '-') {
        exponentNegative_ = c == '-';
        part_ = Part::kExponentSign;
        return true;
      }
      [[fallthrough]];
    case Part::kExponentSign:
    case Part::kExponent:
      if (!IsDigit(c)) break;
      part_ = Part::kExponent;
      exponent_ = std::min(exponent_ * 10 + (c - '0'), kPowerLimit);
      return true;
    case Part::kEnded:
      break;
  }
  part_ = Part::kEnded;
  return false;
}

bool NumberPrefix::TakeMantissaDigit(char c, bool fraction) {
  anyDigit_ = true;
  if (digits_.empty() && c == '0') {
    if (fraction) --scale_;
  } else if (digits_.size() < kKeptDigits) {
    digits_ += c;
    if (fraction) --scale_;
  } else {
    droppedNonZero_ |= c != '0';
    if (!fraction) ++scale_;
  }
  return true;
}

bool NumberPrefix::TakeExponentMark(char c) {
  if (anyDigit_ && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
    part_ = Part::kExponentMark;
    return true;
  }
  part_ = Part::kEnded;
  return false;
}

double NumberPrefix::Value() const {
  if (!anyDigit_) return 0;
  if (digits_.empty()) return negative_ ? -0.0 : 0.0;
  // An exponent without digits ("1e") leaves exponent_ at 0.
  std::int64_t power = scale_ + (exponentNegative_ ? -exponent_ : exponent_);
  std::string text = negative_ ? "-" : "";
  text += digits_;
  if (droppedNonZero_) {
    text += '1';
    --power;
  }
  power = std::clamp(power, -kPowerLimit, kPowerLimit);
  text += 'e' + std::to_string(power);
  return std::strtod(text.c_str(), nullptr);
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

std::int64_t RoundToWhole(double value) {
  // Beyond this the value is no meaningful whole number for any service; it
  // saturates instead of overflowing the conversion.
  constexpr double kLimit = 1e15;
  if (std::isnan(value)) return 0;
  if (value > kLimit) return static_cast<std::int64_t>(kLimit);
  if (value < -kLimit) return -static_cast<std::int64_t>(kLimit);
  const double down = std::floor(value);
  const double fraction = value - down;
  std::int64_t whole = static_cast<std::int64_t>(down);
  if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) ++whole;
  return whole;
}

}  // namespace kegel

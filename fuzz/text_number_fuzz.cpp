// Text to number on arbitrary text, against the plain way of doing it: find
// the longest prefix that forms a number and hand all of it to strtod.  The
// reader holds a bounded part of long digit runs, so it must still round as
// strtod rounds the whole.  Whole numbers read back from their printed form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "pc/text/number_text.h"

namespace {

double WholePrefixByStrtod(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  auto digit = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (digit(i)) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (digit(i)) ++i, ++digits;
  }
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (digit(j)) {
      while (digit(j)) ++j;
      end = j;
    }
  }
  std::string number(text.substr(start, end - start));
  for (char& c : number) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = kegel::TextToNumber(text);
  const double expected = WholePrefixByStrtod(text);
  Check(!std::isnan(value));
  Check(value == expected && (value != 0 || std::signbit(value) == std::signbit(expected)));
  if (value == std::floor(value) && std::fabs(value) < 1e7) {
    Check(kegel::TextToNumber(kegel::NumberToText(value)) == value);
  }
  return 0;
}

/*
 * Reads a word as a double and accepts it only when the number uses up every character.
 */
#include "hostkit/input/plain_number.h"

#include <charconv>
#include <cmath>

namespace kegel {

std::optional<double> ParsePlainNumber(std::string_view word) {
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars also reads "inf" and "nan", hence the isfinite test.
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace kegel

#include "tests/support/shown_screen.h"

#include <stdexcept>

#include "platform/cp437.h"

namespace kegel::testing {

std::string ShownScreen::Trimmed(int row) const {
  std::string text = rows[row - 1];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

ShownScreen ParseScreen(const std::vector<std::string>& lines, std::size_t screenAt,
                        std::size_t attrsAt) {
  if (screenAt + 25 > lines.size() || attrsAt + 25 > lines.size()) {
    throw std::runtime_error("the answer holds no whole screen");
  }
  ShownScreen shown;
  for (std::size_t row = 0; row < 25; ++row) {
    const auto text = Utf8ToCp437(lines[screenAt + row]);
    const std::string& hex = lines[attrsAt + row];
    if (!text || text->size() != 80 || hex.size() != 160) {
      throw std::runtime_error("not a screen row: " + lines[screenAt + row]);
    }
    shown.rows[row] = *text;
    for (std::size_t column = 0; column < 80; ++column) {
      shown.attributes[row][column] =
          static_cast<std::uint8_t>(std::stoi(hex.substr(2 * column, 2), nullptr, 16));
    }
  }
  return shown;
}

}  // namespace kegel::testing

/*
 * Turns the text lines of a screen answer back into cells that a test can look up by row and
 * column. Characters come as UTF-8 and are mapped back to code page 437 through a reversed table,
 * while attributes come as two hex digits a cell. Both parsers fill a part of the same ShownScreen
 * and throw on a line that does not have the shape of an 80-column row.
 */
#include "tests/support/shown_screen.h"

#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "pc/screen/cp437.h"

namespace kegel::testing {
namespace {

// Code page 437 by Unicode character, built once: the screen is read back
// many times in a game.
const std::unordered_map<char32_t, char>& CodesByCharacter() {
  static const std::unordered_map<char32_t, char> codes = [] {
    std::unordered_map<char32_t, char> table;
    // Counting down lets the lowest code win if several share a character, as the last one written
    // stays. Code 0 is left out.
    for (int code = 255; code >= 1; --code) {
      table[Cp437ToUnicode(static_cast<std::uint8_t>(code))] = static_cast<char>(code);
    }
    return table;
  }();
  return codes;
}

std::string RowCodes(std::string_view line) {
  const auto& codes = CodesByCharacter();
  std::string row;
  row.reserve(80);
  while (!line.empty()) {
    // ASCII bytes stand for themselves and skip the table.
    if (static_cast<unsigned char>(line.front()) < 0x80) {
      row += line.front();
      line.remove_prefix(1);
      continue;
    }
    const auto ch = TakeUtf8Char(line);
    const auto code = ch ? codes.find(*ch) : codes.end();
    // Both malformed UTF-8 and a character without a code end here.
    if (code == codes.end()) throw std::runtime_error("not a screen row");
    row += code->second;
  }
  // The length is counted in codes, after decoding, since a row of 80 cells may take more than 80
  // bytes.
  if (row.size() != 80) throw std::runtime_error("a screen row of " + std::to_string(row.size()));
  return row;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Only lower-case digits are taken; a capital is an error.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw std::runtime_error("not an attribute row");
}

}  // namespace

std::string ShownScreen::Trimmed(int row) const {
  std::string text = rows[row - 1];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void ParseCharacters(const std::vector<std::string>& lines, std::size_t at, ShownScreen& shown) {
  if (at + 25 > lines.size()) throw std::runtime_error("the answer holds no whole screen");
  for (std::size_t row = 0; row < 25; ++row) shown.rows[row] = RowCodes(lines[at + row]);
}

void ParseAttributes(const std::vector<std::string>& lines, std::size_t at, ShownScreen& shown) {
  if (at + 25 > lines.size()) throw std::runtime_error("the answer holds no whole screen");
  for (std::size_t row = 0; row < 25; ++row) {
    const std::string& hex = lines[at + row];
    if (hex.size() != 160) throw std::runtime_error("not an attribute row: " + hex);
    for (std::size_t column = 0; column < 80; ++column) {
      // The high digit comes first: "1f" gives 1 * 16 + 15 = 31.
      shown.attributes[row][column] =
          static_cast<std::uint8_t>(HexDigit(hex[2 * column]) * 16 + HexDigit(hex[2 * column + 1]));
    }
  }
}

ShownScreen ParseScreen(const std::vector<std::string>& lines, std::size_t screenAt,
                        std::size_t attrsAt) {
  ShownScreen shown;
  ParseCharacters(lines, screenAt, shown);
  ParseAttributes(lines, attrsAt, shown);
  return shown;
}

}  // namespace kegel::testing

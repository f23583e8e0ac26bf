#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kegel::testing {

// The text screen as the control protocol shows it: the characters (in code
// page 437) and the attributes of every cell.
struct ShownScreen {
  std::array<std::string, 25> rows;  // 80 characters each
  std::array<std::array<std::uint8_t, 80>, 25> attributes{};

  char At(int row, int column) const { return rows[row - 1][column - 1]; }
  std::uint8_t Attribute(int row, int column) const { return attributes[row - 1][column - 1]; }
  // `length` characters of a row from a column.
  std::string Text(int row, int column, int length) const {
    return rows[row - 1].substr(column - 1, length);
  }
  // A row without its trailing blanks.
  std::string Trimmed(int row) const;
};

// Reads the characters from the 25 data lines of `screen` at `at`.
void ParseCharacters(const std::vector<std::string>& lines, std::size_t at, ShownScreen& shown);
// Reads the attributes from the 25 data lines of `attrs` at `at`.
void ParseAttributes(const std::vector<std::string>& lines, std::size_t at, ShownScreen& shown);

// Both, from the answers of `screen` at `screenAt` and `attrs` at `attrsAt`.
ShownScreen ParseScreen(const std::vector<std::string>& lines, std::size_t screenAt,
                        std::size_t attrsAt);

}  // namespace kegel::testing

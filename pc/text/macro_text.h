#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kegel {

// Reads a macro string (note or drawing macros) from left to right: one
// command character at a time, small letters as capitals, with blanks, tabs,
// line feeds, commas and semicolons between commands skipped; numbers are runs
// of decimal digits with blanks before them skipped.
class MacroText {
 public:
  // `language` names the kind of macro in failure messages.
  MacroText(std::string_view text, const char* language) : text_(text), language_(language) {}

  // The next command, or nothing at the end of the string.
  std::optional<char> NextCommand();
  // The next character as a capital without skipping anything ('\0' at the end);
  // Take consumes it.
  char Peek() const;
  void Take() { ++at_; }
  // A run of digits, or nothing (and nothing consumed) when no digit follows;
  // runs beyond a million read as a million, so range checks still fail.
  std::optional<std::int64_t> Number();

  // Raises failure 5 naming the string and what is wrong with it.
  [[noreturn]] void Malformed(const std::string& why) const;

 private:
  std::string_view text_;
  const char* language_;
  std::size_t at_ = 0;
};

}  // namespace kegel

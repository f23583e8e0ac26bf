#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kegel {

// Code page 437, the character set of the PC screen and keyboard.

// The Unicode character shown for a code (code 0 shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t code);

// The code of a Unicode character, if code page 437 has it.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// A code page 437 string as UTF-8.
std::string Cp437ToUtf8(std::string_view text);

// A UTF-8 string as code page 437; empty when a character has no code or the
// input is not valid UTF-8.
std::optional<std::string> Utf8ToCp437(std::string_view text);

// Decodes one UTF-8 character from the front of `text` and removes it; returns
// nothing for malformed input.
std::optional<char32_t> TakeUtf8Char(std::string_view& text);

}  // namespace kegel

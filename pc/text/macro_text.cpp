/*
 * Reads a macro string from left to right for its interpreters, with one position shared by
 * commands and numbers. Letters come out in upper case, and separators between commands are
 * skipped.
 */
#include "pc/text/macro_text.h"

#include "pc/failure.h"

namespace kegel {
namespace {

constexpr std::int64_t kLargestNumber = 1000000;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<char> MacroText::NextCommand() {
  while (at_ < text_.size()) {
    const char c = text_[at_++];
    if (c != ' ' && c != '\t' && c != '\n' && c != ',' && c != ';') return Upper(c);
  }
  return std::nullopt;
}

char MacroText::Peek() const {
  return at_ < text_.size() ? Upper(text_[at_]) : '\0';
}

std::optional<std::int64_t> MacroText::Number() {
  std::size_t at = at_;
  while (at < text_.size() && text_[at] == ' ') ++at;
  if (at >= text_.size() || !IsDigit(text_[at])) return std::nullopt;
  std::int64_t value = 0;
  for (; at < text_.size() && IsDigit(text_[at]); ++at) {
    // Capping at each digit keeps a long run of digits from overflowing.
    value = std::min(kLargestNumber, value * 10 + (text_[at] - '0'));
  }
  at_ = at;
  return value;
}

void MacroText::Malformed(const std::string& why) const {
  throw Failure(kIllegalFunctionCall,
                std::string(language_) + " \"" + std::string(text_) + "\": " + why);
}

}  // namespace kegel

#include "os/printable.h"

namespace kegel {
namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at the start of `text`, or 0 when it does
// not start with one (a stray byte, a sequence cut short, an overlong form or
// a surrogate).
std::size_t SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char least = 0x80;
  unsigned char most = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) least = 0xA0;
    if (lead == 0xED) most = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) least = 0x90;
    if (lead == 0xF4) most = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < least || second > most) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 0;
  }
  return length;
}

// The C0 controls, DEL, and the C1 controls as UTF-8 writes them (U+0080 to
// U+009F), which some terminals obey as well.
bool IsControl(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
  return sequence.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

void AppendEscaped(std::string& shown, unsigned char byte) {
  switch (byte) {
    case '\t':
      shown += "\\t";
      return;
    case '\n':
      shown += "\\n";
      return;
    case '\r':
      shown += "\\r";
      return;
    default: {
      constexpr char kDigits[] = "0123456789abcdef";
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0xF];
    }
  }
}

}  // namespace

std::string Printable(std::string_view word) {
  std::string shown;
  std::size_t characters = 0;
  while (!word.empty()) {
    if (characters == kMostShownCharacters) return shown + "...";
    const std::size_t length = SequenceLength(word);
    if (length == 0 || IsControl(word.substr(0, length))) {
      for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i) {
        AppendEscaped(shown, static_cast<unsigned char>(word[i]));
      }
      word.remove_prefix(length == 0 ? 1 : length);
    } else {
      shown += word.substr(0, length);
      word.remove_prefix(length);
    }
    ++characters;
  }
  return shown;
}

}  // namespace kegel

/*
 * Decodes raw terminal bytes into keys and turns those keys into the game's own codes. Bytes
 * gather in pending_ and leave it only from the front, as a whole key, a sequence without a name,
 * or a byte that does not decode. An unfinished key stops the loop until more bytes are fed or the
 * caller reports a pause, which settles what is left.
 */
#include "hosts/terminal/terminal_keys.h"

#include <charconv>

#include "hostkit/input/key_names.h"
#include "pc/screen/cp437.h"

namespace kegel {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kLongestSequence = 16;

TermKey Named(std::string name) {
  return TermKey{0, std::move(name)};
}

// The key of a CSI sequence's final byte, with its first number.
std::optional<std::string> CsiKey(char final, int number) {
  switch (final) {
    case 'A':
      return "up";
    case 'B':
      return "down";
    case 'C':
      return "right";
    case 'D':
      return "left";
    case 'H':
      return "home";
    case 'F':
      return "end";
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // The four letters are consecutive, so 'R' gives f3.
      return "f" + std::to_string(final - 'P' + 1);
    case '~':
      break;
    default:
      return std::nullopt;
  }
  switch (number) {
    case 1:
    case 7:
      return "home";
    case 2:
      return "ins";
    case 3:
      return "del";
    case 4:
    case 8:
      return "end";
    case 5:
      return "pgup";
    case 6:
      return "pgdn";
    case 23:
      return "f11";
    case 24:
      return "f12";
    default:
      break;
  }
  // The numbering skips 16, hence two offsets: 15 is f5, 17 is f6 and 21 is f10.
  if (number >= 11 && number <= 15) return "f" + std::to_string(number - 10);
  if (number >= 17 && number <= 21) return "f" + std::to_string(number - 11);
  return std::nullopt;
}

// The key of an SS3 sequence (ESC O x): the VT100's PF keys, cursor keys and
// keypad in application mode.
std::optional<std::string> Ss3Key(char final) {
  // The keypad's letters stand for digits in order: 'r' is 2.
  if (final >= 'p' && final <= 'y') return std::string(1, static_cast<char>('0' + final - 'p'));
  if (final == 'M') return "enter";
  return CsiKey(final, 0);
}

}  // namespace

std::optional<std::string> GameKey(const TermKey& key) {
  if (!key.name.empty()) return KeyFromName(key.name);
  const auto code = UnicodeToCp437(key.ch);
  // Code 0 marks a key without a character in the game's queue, so a character must not produce
  // it.
  if (!code || *code == 0) return std::nullopt;
  return std::string(1, static_cast<char>(*code));
}

std::vector<TermKey> KeyDecoder::Take(bool pauseAfter) {
  std::vector<TermKey> keys;
  while (!pending_.empty() && TakeOne(pauseAfter, keys)) {
  }
  return keys;
}

bool KeyDecoder::TakeEscape(bool pauseAfter, std::vector<TermKey>& keys) {
  const auto escAlone = [&] {
    pending_.erase(0, 1);
    keys.push_back(Named("esc"));
    return true;
  };
  // Without a pause this returns false and leaves the bytes for the next call. After one, only the
  // Esc is removed, and what followed it is read as ordinary keys.
  if (pending_.size() < 2) return pauseAfter && escAlone();
  const char kind = pending_[1];
  if (kind == 'O') {
    if (pending_.size() < 3) return pauseAfter && escAlone();
    if (const auto name = Ss3Key(pending_[2])) keys.push_back(Named(*name));
    pending_.erase(0, 3);
    return true;
  }
  // Esc before another character, as many terminals send for Alt, gives two keys: esc, then the
  // character.
  if (kind != '[') return escAlone();
  // The Linux console's F1 to F5: ESC [ [ A to E.
  if (pending_.size() >= 3 && pending_[2] == '[') {
    if (pending_.size() < 4) return pauseAfter && escAlone();
    const char letter = pending_[3];
    if (letter >= 'A' && letter <= 'E')
      keys.push_back(Named("f" + std::to_string(letter - 'A' + 1)));
    pending_.erase(0, 4);
    return true;
  }
  // The sequences of keys are short: one with more parameter bytes is noise,
  // whatever follows, and its Esc stands alone.
  std::size_t end = 2;
  while (end < pending_.size() && end < kLongestSequence && pending_[end] >= 0x20 &&
         pending_[end] < 0x40) {
    ++end;
  }
  // Tested before the wait below, so that an overlong sequence cannot keep the decoder waiting for
  // its end.
  if (end == kLongestSequence) return escAlone();
  if (end == pending_.size()) return pauseAfter && escAlone();
  // Parsing stops at the first non-digit and leaves 0 if there is none: ESC [ 1 ; 5 A yields
  // number 1 and final A, so a modified cursor key counts as the plain one.
  int number = 0;
  std::from_chars(pending_.data() + 2, pending_.data() + end, number);
  if (const auto name = CsiKey(pending_[end], number)) keys.push_back(Named(*name));
  pending_.erase(0, end + 1);
  return true;
}

bool KeyDecoder::TakeOne(bool pauseAfter, std::vector<TermKey>& keys) {
  // Unsigned, because a plain char may be negative from 0x80 up and would then pass the ASCII test
  // below.
  const auto first = static_cast<unsigned char>(pending_[0]);
  if (first == kEsc) return TakeEscape(pauseAfter, keys);
  if (first < 0x80) {
    pending_.erase(0, 1);
    if (first == '\r' || first == '\n') {
      keys.push_back(Named("enter"));
    } else if (first == 0x7F || first == '\b') {
      keys.push_back(Named("backspace"));
    } else if (first == '\t') {
      keys.push_back(Named("tab"));
    } else if (first < 0x20) {
      keys.push_back(Named("code:" + std::to_string(first)));
    } else {
      keys.push_back(TermKey{first, ""});
    }
    return true;
  }
  // The lead byte tells the length in UTF-8: 0xC3 begins two bytes, 0xE2 three.
  const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  if (pending_.size() < length && !pauseAfter) return false;
  std::string_view text(pending_.data(), std::min(length, pending_.size()));
  const auto ch = TakeUtf8Char(text);
  if (ch) keys.push_back(TermKey{*ch, ""});
  // A failed decode drops a single byte, so reading can pick up again at the next one.
  pending_.erase(0, ch ? length : 1);
  return true;
}

}  // namespace kegel

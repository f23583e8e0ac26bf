/*
 * Fills lines word by word: the text is cut at its spaces, and a word joins the line being built
 * while it fits, or else starts a new one. Widths are compared in characters but cuts are made in
 * bytes, so a UTF-8 character is not split. The unfinished line lives outside the lambda, which is
 * why it is pushed once more at the end.
 */
#include "hostkit/display/wrapped_text.h"

#include <cstddef>

namespace kegel {
namespace {

// Characters in UTF-8: every byte that does not continue one.
int Characters(std::string_view text) {
  int count = 0;
  for (const char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The bytes of the first `characters` characters of `text`.
std::size_t BytesOf(std::string_view text, int characters) {
  std::size_t at = 0;
  for (int i = 0; i < characters && at < text.size(); ++i) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

}  // namespace

std::vector<std::string> WrappedLines(std::string_view text, int width) {
  std::vector<std::string> lines;
  // At width 0 the cut below would be 0 bytes long and the loop would never shorten the word.
  if (width < 1) return lines;
  std::string line;
  const auto add = [&](std::string_view word) {
    // At width 5, "ab cdefghi j" gives "ab", "cdefg" and "hi j": the long word closes the current
    // line, and its rest stays open for the next word.
    while (Characters(word) > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      const std::size_t cut = BytesOf(word, width);
      lines.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
    if (word.empty()) return;
    if (!line.empty() && Characters(line) + 1 + Characters(word) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  };
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t space = text.find(' ', start);
    const std::size_t end = space == std::string_view::npos ? text.size() : space;
    if (end > start) add(text.substr(start, end - start));
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace kegel

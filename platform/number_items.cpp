/*
 * Reads numbers one by one from text that arrives in pieces, where an item may run across the
 * border of two pieces. Next looks at characters through Peek, which fetches a new piece once the
 * current one is used up, and feeds them to a NumberPrefix until the item ends or a character is
 * refused. An empty piece marks the end of the text for good.
 */
#include "platform/number_items.h"

#include "platform/number_text.h"

namespace kegel {
namespace {

bool EndsItem(int c) {
  return c == ' ' || c == ',' || c == '\r' || c == '\n';
}

}  // namespace

int NumberItemReader::Peek() {
  while (at_ == piece_.size()) {
    if (ended_) return -1;
    piece_ = source_.NextPiece();
    at_ = 0;
    ended_ = piece_.empty();
  }
  return static_cast<unsigned char>(piece_[at_]);
}

void NumberItemReader::SkipRestOfItem() {
  while (Peek() >= 0) {
    while (at_ < piece_.size() && !EndsItem(static_cast<unsigned char>(piece_[at_]))) ++at_;
    if (at_ < piece_.size()) return;
  }
}

std::optional<double> NumberItemReader::Next() {
  if (Peek() < 0) return std::nullopt;
  while (Peek() == ' ') Skip();
  NumberPrefix number;
  for (int c = Peek(); c >= 0 && !EndsItem(c); c = Peek()) {
    if (!number.Take(static_cast<char>(c))) {
      SkipRestOfItem();
      break;
    }
    Skip();
  }
  while (Peek() == ' ' || Peek() == '\t') Skip();
  // Takes a single comma, so "1,,2" gives three items, the middle one without digits.
  if (Peek() == ',') {
    Skip();
  } else if (Peek() == '\r' || Peek() == '\n') {
    if (Peek() == '\r') Skip();
    while (Peek() == '\n') Skip();
  }
  return number.Value();
}

}  // namespace kegel

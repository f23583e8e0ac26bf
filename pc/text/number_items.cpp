#include "pc/text/number_items.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "pc/text/number_text.h"

namespace kegel {
namespace {

constexpr char kItemEnds[] = {' ', ',', '\r', '\n'};

bool EndsItem(int c) {
  return std::find(std::begin(kItemEnds), std::end(kItemEnds), c) != std::end(kItemEnds);
}

// The first byte from `at` on that ends an item, else the piece's size.  Each
// end is looked for with memchr, so a huge item of filler is passed over at
// memory speed in every build.
std::size_t EndOfItem(std::string_view piece, std::size_t at) {
  std::size_t end = piece.size();
  for (const char itemEnd : kItemEnds) {
    const void* found = std::memchr(piece.data() + at, itemEnd, end - at);
    if (found != nullptr) {
      end = static_cast<std::size_t>(static_cast<const char*>(found) - piece.data());
    }
  }
  return end;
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
    at_ = EndOfItem(piece_, at_);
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
  if (Peek() == ',') {
    Skip();
  } else if (Peek() == '\r' || Peek() == '\n') {
    if (Peek() == '\r') Skip();
    while (Peek() == '\n') Skip();
  }
  return number.Value();
}

}  // namespace kegel

// Reads arbitrary bytes as a file of number items, once as a whole and once
// in small pieces whose sizes the input chooses: the items must be the same,
// wherever a piece ends, and each item takes at least one byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "pc/text/number_items.h"

namespace {

class Pieces final : public kegel::ByteSource {
 public:
  Pieces(std::string_view text, std::string_view sizes) : text_(text), sizes_(sizes) {}
  std::string_view NextPiece() override {
    std::size_t size = text_.size();
    if (!sizes_.empty()) {
      size = static_cast<unsigned char>(sizes_[next_++ % sizes_.size()]) % 7 + 1;
    }
    const std::string_view piece = text_.substr(0, size);
    text_.remove_prefix(piece.size());
    return piece;
  }

 private:
  std::string_view text_;
  std::string_view sizes_;
  std::size_t next_ = 0;
};

std::vector<double> ReadAll(std::string_view text, std::string_view sizes) {
  Pieces pieces(text, sizes);
  kegel::NumberItemReader reader(pieces);
  std::vector<double> values;
  while (const auto value = reader.Next()) {
    values.push_back(*value);
    Check(values.size() <= text.size());
  }
  return values;
}

bool Same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes up to a NUL choose the piece sizes; the rest is the file.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(input.find('\0'), input.size());
  const std::string_view sizes = input.substr(0, std::min<std::size_t>(split, 16));
  const std::string_view text = split < input.size() ? input.substr(split + 1) : input;
  const std::vector<double> whole = ReadAll(text, {});
  const std::vector<double> pieces = ReadAll(text, sizes.empty() ? "\1" : sizes);
  Check(whole.size() == pieces.size());
  for (std::size_t i = 0; i < whole.size(); ++i) Check(Same(whole[i], pieces[i]));
  return 0;
}

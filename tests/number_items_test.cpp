#include "pc/text/number_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kegel {
namespace {

// Hands out a text in pieces of a fixed size, as a file is read.
class Pieces final : public ByteSource {
 public:
  Pieces(std::string text, std::size_t size) : text_(std::move(text)), size_(size) {}
  std::string_view NextPiece() override {
    const std::string_view piece = std::string_view(text_).substr(at_, size_);
    at_ += piece.size();
    ++pieces_;
    return piece;
  }
  int PiecesTaken() const { return pieces_; }

 private:
  std::string text_;
  std::size_t size_;
  std::size_t at_ = 0;
  int pieces_ = 0;
};

std::vector<double> ReadAll(const std::string& text, std::size_t pieceSize) {
  Pieces pieces(text, pieceSize);
  NumberItemReader reader(pieces);
  std::vector<double> values;
  while (const auto value = reader.Next()) values.push_back(*value);
  return values;
}

TEST(NumberItems, ItemsReadTheSameWhereverThePiecesOfTheFileEnd) {
  // A separator or a number cut between two pieces (CR in one, LF in the
  // next; "1" and "2" of 12) must read as if the file came whole.
  struct Case {
    std::string text;
    std::vector<double> values;
  };
  const Case cases[] = {
      {" 62 \r\n 2 \r\n 60 \r\n 4 \r\n 0 \r\n", {62, 2, 60, 4, 0}},
      {"12,34  ,\t5\r\n\n\n6", {12, 34, 0, 6}},  // a tab is no blank before an item
      {"1.5e2x 7\t,8", {150, 7, 8}},
      {"\r\n,\n", {0, 0, 0}},
      {"5\r\n   ", {5, 0}},
      {"  ", {0}},
      {"", {}},
  };
  for (const Case& c : cases) {
    for (std::size_t size : {1, 2, 3, 5, 64}) {
      EXPECT_EQ(ReadAll(c.text, size), c.values) << c.text << " in pieces of " << size;
    }
  }
}

TEST(NumberItems, ALongItemIsPassedOverWithoutKeepingIt) {
  // A number of a million digits and a word of a million letters.
  const std::string digits = "1" + std::string(1000000, '0');
  const std::string word = "x" + std::string(1000000, 'y');
  EXPECT_EQ(ReadAll(digits + "e-1000000\r\n" + word + "\r\n3", 4096),
            (std::vector<double>{1, 0, 3}));
  // The reader asks for the next piece only when it has used up the last.
  Pieces pieces(" 62 \r\n 2 \r\n" + word, 8);
  NumberItemReader reader(pieces);
  EXPECT_EQ(reader.Next(), 62);
  EXPECT_EQ(reader.Next(), 2);
  EXPECT_EQ(pieces.PiecesTaken(), 2);
}

}  // namespace
}  // namespace kegel

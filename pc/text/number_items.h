#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kegel {

// Where the items of a file come from: its bytes, a piece at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next bytes; empty at the end.  The bytes stay valid until the next call.
  virtual std::string_view NextPiece() = 0;
};

// Reads the number items of a text file one after the other: blanks are
// skipped, the characters up to the next blank, comma, carriage return or line
// feed are read as TextToNumber reads them, and then the blanks or tabs after
// them and a comma, or a carriage return with any line feeds after it (or line
// feeds alone), so that the next item starts after its separator.  It holds no
// more than the source's current piece, whatever the size of the file.
class NumberItemReader {
 public:
  explicit NumberItemReader(ByteSource& source) : source_(source) {}

  // The next item's value; nothing when no characters are left.
  std::optional<double> Next();

 private:
  // The current byte, or -1 at the end.
  int Peek();
  void Skip() { ++at_; }
  // Skips to the end of the item at memory speed.
  void SkipRestOfItem();

  ByteSource& source_;
  std::string_view piece_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

}  // namespace kegel

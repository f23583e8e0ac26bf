/*
 * Runs a drawing macro against a PixelScreen, moving the pen and drawing lines in a single pass.
 * RunDrawMacro builds a DrawReader whose Run loop skips separators, takes one command letter and
 * hands it to Command, which reads any number itself through Number. Each command takes effect as
 * soon as it is read, so when a later one raises a failure, the lines and pen colour from before
 * it stay. Position and colour live in the screen and outlast the macro, while a pending B ends
 * with the reader.
 */
#include "platform/draw_macro.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/pixel_drawing.h"

namespace kegel {
namespace {

struct Direction {
  int dx;
  int dy;
};

std::optional<Direction> MoveDirection(char command) {
  switch (command) {
    case 'U':
      return Direction{0, -1};
    case 'D':
      return Direction{0, 1};
    case 'L':
      return Direction{-1, 0};
    case 'R':
      return Direction{1, 0};
    case 'E':
      return Direction{1, -1};
    case 'F':
      return Direction{1, 1};
    case 'G':
      return Direction{-1, 1};
    case 'H':
      return Direction{-1, -1};
    default:
      return std::nullopt;
  }
}

class DrawReader {
 public:
  DrawReader(std::string_view text, PixelScreen& screen) : text_(text), screen_(screen) {}

  void Run() {
    while (SkipSeparators()) Command(Upper(text_[at_++]));
  }

 private:
  [[noreturn]] void Malformed(const std::string& why) const {
    throw Failure(kIllegalFunctionCall, "drawing macro \"" + std::string(text_) + "\": " + why);
  }

  static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

  bool SkipSeparators() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ',' && c != ';') return true;
      ++at_;
    }
    return false;
  }

  // A run of digits, blanks before it skipped; nothing when there are no digits.
  std::optional<int> Number() {
    // Works on a copy of at_, so that finding no digits consumes nothing. Only blanks may come
    // before the digits: in "U,5" the comma ends U, which moves by 1, and the 5 then fails as a
    // command.
    std::size_t at = at_;
    while (at < text_.size() && text_[at] == ' ') ++at;
    if (at >= text_.size() || text_[at] < '0' || text_[at] > '9') return std::nullopt;
    int value = 0;
    while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9') {
      value = value * 10 + (text_[at] - '0');
      // Checked after every digit, so a long run fails before the value can grow much past the
      // limit.
      if (value > kLargestCoordinate) Malformed("number too large");
      ++at;
    }
    at_ = at;
    return value;
  }

  void Command(char command) {
    if (const auto direction = MoveDirection(command)) {
      Move(*direction, Number().value_or(1));
      return;
    }
    switch (command) {
      case 'B':
        if (Number()) Malformed("B takes no number");
        blind_ = true;
        return;
      case 'C':
        if (const auto colour = Number()) {
          screen_.pen = static_cast<std::uint8_t>(*colour & screen_.mask);
          return;
        }
        Malformed("C needs a colour number");
      default:
        if (command >= '0' && command <= '9') Malformed("a number where none is allowed");
        Malformed(std::string("unknown command ") + command);
    }
  }

  void Move(Direction direction, int count) {
    const Point from = screen_.lastPoint;
    // Widened to 64 bits so that the range check sees the true target. From (10, 10), E3 gives
    // (13, 7).
    const std::int64_t x = from.x + std::int64_t{direction.dx} * count;
    const std::int64_t y = from.y + std::int64_t{direction.dy} * count;
    if (x < kSmallestCoordinate || x > kLargestCoordinate || y < kSmallestCoordinate ||
        y > kLargestCoordinate) {
      Malformed("the pen would leave the drawing range");
    }
    const Point to{static_cast<int>(x), static_cast<int>(y)};
    if (blind_) {
      screen_.lastPoint = to;
    } else {
      DrawLine(screen_, from, to, screen_.pen);
    }
    // B covers one move only, so in "BU5R5" just the R5 draws.
    blind_ = false;
  }

  std::string_view text_;
  PixelScreen& screen_;
  std::size_t at_ = 0;
  bool blind_ = false;
};

}  // namespace

void RunDrawMacro(std::string_view macro, PixelScreen& screen) {
  DrawReader(macro, screen).Run();
}

}  // namespace kegel

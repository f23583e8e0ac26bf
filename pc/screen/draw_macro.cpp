/*
 * Interprets a drawing macro one command at a time. RunDrawMacro builds a reader for a single run;
 * its loop takes command letters from the macro text, and each command takes its own number.
 * Position and pen colour live in the screen, so they carry over from one macro to the next, while
 * the lifted pen lasts no longer than the reader.
 */
#include "pc/screen/draw_macro.h"

#include <cstdint>
#include <optional>
#include <string>

#include "pc/screen/pixel_drawing.h"
#include "pc/text/macro_text.h"

namespace kegel {
namespace {

struct Direction {
  int dx;
  int dy;
};

// Screen rows grow downwards, so U is -1. No value means the letter is not a move, and Command
// then tries B and C.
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
  DrawReader(std::string_view text, PixelScreen& screen)
      : text_(text, "drawing macro"), screen_(screen) {}

  void Run() {
    while (const auto command = text_.NextCommand()) Command(*command);
  }

 private:
  [[noreturn]] void Malformed(const std::string& why) const { text_.Malformed(why); }

  // A number after a command; numbers beyond the drawing range are refused.
  std::optional<int> Number() {
    const auto value = text_.Number();
    if (!value) return std::nullopt;
    if (*value > kLargestCoordinate) Malformed("number too large");
    return static_cast<int>(*value);
  }

  void Command(char command) {
    if (const auto direction = MoveDirection(command)) {
      Move(*direction, Number().value_or(1));
      return;
    }
    switch (command) {
      case 'B':
        // Tests for the presence of a number, not its value, so B0 is refused as well.
        if (Number()) Malformed("B takes no number");
        blind_ = true;
        return;
      case 'C':
        if (const auto colour = Number()) {
          screen_.pen = static_cast<std::uint8_t>(*colour & screen_.mask);
          return;
        }
        // Malformed never returns, so control cannot fall through into the default case.
        Malformed("C needs a colour number");
      default:
        if (command >= '0' && command <= '9') Malformed("a number where none is allowed");
        Malformed(std::string("unknown command ") + command);
    }
  }

  // The target is checked before anything is drawn: from x = 32000, R1000 would reach 33000 and
  // fails with the pen still at 32000. A count of 0 plots the pixel under the pen.
  void Move(Direction direction, int count) {
    const Point from = screen_.lastPoint;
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
    // Only a move uses up the lift, so in BC2U5R5 the colour change leaves it pending, U5 jumps
    // and R5 draws.
    blind_ = false;
  }

  MacroText text_;
  PixelScreen& screen_;
  bool blind_ = false;
};

}  // namespace

void RunDrawMacro(std::string_view macro, PixelScreen& screen) {
  DrawReader(macro, screen).Run();
}

}  // namespace kegel

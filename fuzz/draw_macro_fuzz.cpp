// Runs arbitrary drawing-macro strings on small screens of both colour depths:
// a string either draws or fails with 5, and never writes outside the screen
// or leaves the pen colour or the last point outside their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pc/failure.h"
#include "pc/screen/draw_macro.h"
#include "pc/screen/pixel_drawing.h"

namespace {

void Run(std::string_view macro, std::uint8_t mask) {
  kegel::PixelScreen screen;
  screen.width = 40;
  screen.height = 25;
  screen.mask = mask;
  screen.pen = mask;
  screen.pixels.assign(static_cast<std::size_t>(screen.width * screen.height), 0);
  screen.lastPoint = screen.Centre();
  try {
    kegel::RunDrawMacro(macro, screen);
  } catch (const kegel::Failure& failure) {
    if (failure.Number() != kegel::kIllegalFunctionCall) std::abort();
  }
  const kegel::Point pen = screen.lastPoint;
  if (pen.x < kegel::kSmallestCoordinate || pen.x > kegel::kLargestCoordinate ||
      pen.y < kegel::kSmallestCoordinate || pen.y > kegel::kLargestCoordinate) {
    std::abort();
  }
  if ((screen.pen & ~mask) != 0) std::abort();
  for (const std::uint8_t pixel : screen.pixels) {
    if ((pixel & ~mask) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view macro(reinterpret_cast<const char*>(data), size);
  Run(macro, 15);
  Run(macro, 1);
  return 0;
}

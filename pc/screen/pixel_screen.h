#pragma once

#include <cstdint>
#include <vector>

#include "pc/screen/pixel_tiles.h"

namespace kegel {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// The pixels of a graphics mode with its drawing state: colour numbers, the
// colour mask that every colour passed in is reduced by, the last point (which
// may lie off the screen) and the pen colour of the drawing macros.
struct PixelScreen {
  int width = 0;
  int height = 0;
  std::uint8_t mask = 15;
  std::vector<std::uint8_t> pixels;
  Point lastPoint;
  std::uint8_t pen = 15;
  PixelTiles drawn;

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  // Sets a pixel if it lies on the screen.
  void Plot(int x, int y, std::uint8_t colour) {
    if (!Contains(x, y)) return;
    At(x, y) = colour;
    drawn.Mark(y, x, x);
  }
  Point Centre() const { return {width / 2, height / 2}; }
};

}  // namespace kegel

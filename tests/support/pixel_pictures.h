#pragma once

#include <string>
#include <vector>

#include "pc/screen/pixel_screen.h"

namespace kegel::testing {

// A pixel screen of the given size with every pixel 0, the last point at its
// centre and the pen at the highest colour.
inline PixelScreen BlankScreen(int width, int height, std::uint8_t mask = 15) {
  PixelScreen screen;
  screen.width = width;
  screen.height = height;
  screen.mask = mask;
  screen.pen = mask;
  screen.pixels.assign(static_cast<std::size_t>(width * height), 0);
  screen.lastPoint = screen.Centre();
  return screen;
}

// A screen drawn as text, one string per pixel row: '.' is colour 0, a hex
// digit any other colour.
inline PixelScreen FromPicture(const std::vector<std::string>& rows, std::uint8_t mask = 15) {
  PixelScreen screen =
      BlankScreen(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), mask);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      screen.At(x, y) =
          static_cast<std::uint8_t>(c == '.' ? 0 : std::stoi(std::string(1, c), nullptr, 16));
    }
  }
  return screen;
}

inline std::vector<std::string> Picture(const PixelScreen& screen) {
  std::vector<std::string> rows;
  for (int y = 0; y < screen.height; ++y) {
    std::string row;
    for (int x = 0; x < screen.width; ++x) row += ".123456789abcdef"[screen.At(x, y)];
    rows.push_back(row);
  }
  return rows;
}

}  // namespace kegel::testing

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kegel {

// A rectangle of pixels copied off a graphics screen, as colour numbers row by
// row.  Its capacity is the room, in bytes, that its owner set aside for it: a
// capture needs the number of bytes that ImageBytes gives for the rectangle at
// the colour depth of the screen.
struct PixelImage {
  PixelImage() = default;
  explicit PixelImage(std::size_t bytes) : capacity(bytes) {}

  std::size_t capacity = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  bool Empty() const { return width == 0 || height == 0; }
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The bytes an image of `width` x `height` pixels takes on a screen whose
// colour numbers have the bits of `mask`: 4 bytes of size, then every pixel row
// as whole bytes of one bit per pixel for each bit of the colour number (its
// colour plane): 4 planes on the 16-colour screen, 1 on the two-colour screen.
constexpr std::size_t ImageBytes(int width, int height, std::uint8_t mask) {
  std::size_t planes = 0;
  for (unsigned bits = mask; bits != 0; bits >>= 1) planes += bits & 1;
  const auto rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  return 4 + static_cast<std::size_t>(height) * planes * rowBytes;
}

}  // namespace kegel

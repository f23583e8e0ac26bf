/*
 * Lays text out in whole character cells and paints it straight into the image's pixels.
 * DrawTextBox picks a font by the image's size, wraps and cuts the lines to the cells available,
 * then fills the box and draws the glyphs over it.
 */
#include "hosts/window/picture/text_box.h"

#include <algorithm>

#include "pc/screen/glyphs.h"

namespace kegel {
namespace {

constexpr std::uint32_t kInk = 0xFFFFFFFF;
constexpr std::uint32_t kPaper = 0xFF00002A;
constexpr std::uint32_t kEdge = 0xFF5555FF;

// The character set the screen of this size prints its text in.
const GlyphSet& FontFor(const RgbImage& image) {
  // Tested from the tallest down, so the order matters: 720x400 gets 9x16, 640x480 gets 8x16 and
  // 640x200 falls through to 8x8.
  if (image.height >= 400) return image.width >= 720 ? Glyphs9x16() : Glyphs8x16();
  if (image.height >= 348) return Glyphs9x14();
  return Glyphs8x8();
}

void Fill(RgbImage& image, int left, int top, int width, int height, std::uint32_t colour) {
  // Clipped to the image, because the edge around a box as wide as the image starts at column -1.
  for (int y = std::max(top, 0); y < std::min(top + height, image.height); ++y) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    std::fill(row + std::max(left, 0), row + std::min(left + width, image.width), colour);
  }
}

// Draws only the set bits, bit 0 leftmost, and leaves the paper between them. Nothing is clipped,
// so the caller must keep the whole cell inside the image.
void DrawGlyph(RgbImage& image, const GlyphSet& font, std::uint8_t code, int left, int top) {
  for (int y = 0; y < font.height; ++y) {
    const std::uint16_t bits = font.Row(code, y);
    for (int x = 0; x < font.width; ++x) {
      if ((bits >> x & 1) == 0) continue;
      image.pixels[static_cast<std::size_t>((top + y) * image.width + left + x)] = kInk;
    }
  }
}

}  // namespace

std::vector<std::string> WrapLines(const std::vector<std::string>& lines, std::size_t columns) {
  std::vector<std::string> wrapped;
  columns = std::max<std::size_t>(columns, 1);
  for (std::string rest : lines) {
    while (rest.size() > columns) {
      // The search includes position `columns`, so a word that ends exactly at the limit still
      // fits: "abcde fg" at 5 gives "abcde" and "fg", and the blank is dropped.
      std::size_t cut = rest.rfind(' ', columns);
      // A blank at position 0 does not count, as cutting there would add an empty line.
      const bool atBlank = cut != std::string::npos && cut > 0;
      if (!atBlank) cut = columns;
      wrapped.push_back(rest.substr(0, cut));
      rest.erase(0, atBlank ? cut + 1 : cut);
    }
    wrapped.push_back(rest);
  }
  return wrapped;
}

void DrawTextBox(RgbImage& image, const std::vector<std::string>& lines) {
  const GlyphSet& font = FontFor(image);
  // The 2 leaves one cell of margin on either side.
  const int most = std::max(image.width / font.width - 2, 1);
  std::vector<std::string> shown = WrapLines(lines, static_cast<std::size_t>(most));
  const int rows = std::max(image.height / font.height - 2, 1);
  if (static_cast<int>(shown.size()) > rows) shown.resize(static_cast<std::size_t>(rows));
  std::size_t longest = 0;
  for (const std::string& line : shown) longest = std::max(longest, line.size());
  const int width = (static_cast<int>(longest) + 2) * font.width;
  const int height = (static_cast<int>(shown.size()) + 2) * font.height;
  const int left = (image.width - width) / 2;
  const int top = (image.height - height) / 2;
  // The edge is one pixel larger all round, and the paper painted over it leaves just that frame.
  Fill(image, left - 1, top - 1, width + 2, height + 2, kEdge);
  Fill(image, left, top, width, height, kPaper);
  for (std::size_t row = 0; row < shown.size(); ++row) {
    const int y = top + (static_cast<int>(row) + 1) * font.height;
    for (std::size_t column = 0; column < shown[row].size(); ++column) {
      DrawGlyph(image, font, static_cast<std::uint8_t>(shown[row][column]),
                left + (static_cast<int>(column) + 1) * font.width, y);
    }
  }
}

}  // namespace kegel

#include "hosts/terminal/screen_cells.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "hostkit/display/renderer.h"
#include "hosts/terminal/terminal_colours.h"
#include "pc/screen/cp437.h"

namespace kegel {
namespace {

void Clear(int columns, int rows, CellGrid& out) {
  out.columns = columns;
  out.rows = rows;
  out.cells.assign(static_cast<std::size_t>(columns * rows),
                   TermCell{' ', 0xFF000000, 0xFF000000, 0, 0});
  out.cursorRow = -1;
  out.cursorColumn = -1;
}

// Colour text: the attribute's colours through the palette.
TermCell ColourCell(const VideoFrame& frame, const Cell& cell) {
  TermCell look;
  look.ch = Cp437ToUnicode(cell.ch);
  look.ink = PaletteColour(frame.palette[static_cast<std::size_t>(cell.attr & 15)]);
  look.paper = PaletteColour(frame.palette[static_cast<std::size_t>((cell.attr >> 4) & 7)]);
  look.inkIndex = NearestStandard(look.ink);
  look.paperIndex = NearestStandard(look.paper);
  look.blink = (cell.attr & 0x80) != 0;
  return look;
}

// Monochrome text: the looks of the monochrome display in its phosphor's
// shades (reverse on background 7, dark ink invisible, foreground 1
// underlined, bit 3 bright).
TermCell MonochromeCell(const VideoFrame& frame, const Cell& cell) {
  const MonochromeLook shown = MonochromeLookOf(cell.attr, ShadesOf(frame.phosphor));
  TermCell look;
  look.ch = Cp437ToUnicode(cell.ch);
  look.blink = (cell.attr & 0x80) != 0;
  look.underline = shown.underline;
  look.ink = shown.ink;
  look.paper = shown.paper;
  if (look.ink == look.paper) look.ch = U' ';
  look.inkIndex = NearestStandard(look.ink);
  look.paperIndex = NearestStandard(look.paper);
  return look;
}

void TextCells(const VideoFrame& frame, CellGrid& out) {
  const int left = (out.columns - kTextColumns) / 2;
  const int top = (out.rows - kTextRows) / 2;
  const bool monochrome = frame.adapter == Adapter::kHercules;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const Cell& cell = frame.CellAt(row, column);
      out.At(top + row - 1, left + column - 1) =
          monochrome ? MonochromeCell(frame, cell) : ColourCell(frame, cell);
    }
  }
  if (frame.cursorShown) {
    out.cursorRow = top + frame.cursorRow - 1;
    out.cursorColumn = left + frame.cursorColumn - 1;
  }
}

// The colour that stands for the pixels from (x0, y0) up to (x1, y1), at
// least one: the most frequent, where a lit colour counts sixteen times as
// much as black, so that the thin lines and dots of a drawing stay visible
// when it is shown smaller.
std::uint32_t BoxColour(const RgbImage& image, int x0, int y0, int x1, int y1) {
  x1 = std::max(x1, x0 + 1);
  y1 = std::max(y1, y0 + 1);
  std::array<std::pair<std::uint32_t, int>, 16> counts{};
  std::size_t distinct = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t pixel = image.At(x, y);
      const int weight = pixel == 0xFF000000 ? 1 : 16;
      std::size_t i = 0;
      while (i < distinct && counts[i].first != pixel) ++i;
      if (i == distinct) {
        if (distinct == counts.size()) continue;
        counts[distinct++] = {pixel, 0};
      }
      counts[i].second += weight;
    }
  }
  const auto best =
      std::max_element(counts.begin(), counts.begin() + static_cast<long>(distinct),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return best->first;
}

void PixelCells(const VideoFrame& frame, CellGrid& out) {
  RgbImage image;
  RenderFrame(frame, true, image);
  if (image.width == 0 || image.height == 0) return;
  // Two pixels a cell, a cell about twice as high as wide: the half-cell
  // pixels are square, and the picture keeps the display's 4:3.
  const int width = std::min(out.columns, out.rows * 2 * 4 / 3);
  const int height = width * 3 / 4;  // in half cells
  const int rows = (height + 1) / 2;
  const int left = (out.columns - width) / 2;
  const int top = (out.rows - rows) / 2;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < width; ++column) {
      const int x0 = column * image.width / width;
      const int x1 = (column + 1) * image.width / width;
      const auto half = [&](int h) {
        if (h >= height) return 0xFF000000u;
        return BoxColour(image, x0, h * image.height / height, x1, (h + 1) * image.height / height);
      };
      TermCell& cell = out.At(top + row, left + column);
      cell.ch = kUpperHalf;
      cell.ink = half(2 * row);
      cell.paper = half(2 * row + 1);
      cell.inkIndex = NearestStandard(cell.ink);
      cell.paperIndex = NearestStandard(cell.paper);
    }
  }
}

}  // namespace

void CellsOf(const VideoFrame& frame, int columns, int rows, CellGrid& out) {
  Clear(columns, rows, out);
  if (frame.mode == screen_mode::kText) {
    TextCells(frame, out);
  } else {
    PixelCells(frame, out);
  }
}

void PutNotice(std::string_view notice, CellGrid& out) {
  if (out.rows == 0) return;
  std::vector<char32_t> text;
  while (!notice.empty() && static_cast<int>(text.size()) < out.columns) {
    const auto ch = TakeUtf8Char(notice);
    if (!ch) notice.remove_prefix(1);
    text.push_back(ch && *ch >= U' ' ? *ch : U'?');
  }
  const int row = out.rows - 1;
  const int left = (out.columns - static_cast<int>(text.size())) / 2;
  for (int column = 0; column < out.columns; ++column) {
    const int at = column - left;
    const bool inText = at >= 0 && at < static_cast<int>(text.size());
    out.At(row, column) =
        TermCell{inText ? text[static_cast<std::size_t>(at)] : U' ', 0xFFFFFFFF, 0xFF000000, 15, 0};
  }
  if (out.cursorRow == row) out.cursorRow = out.cursorColumn = -1;
}

}  // namespace kegel

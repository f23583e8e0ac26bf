#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/screen/video_frame.h"

namespace kegel {

// What one terminal cell shows: a character and its looks, in the colours
// the PC shows (0xFFRRGGBB) and the standard PC colours nearest to them, for
// terminals with fewer colours.
struct TermCell {
  char32_t ch = U' ';
  std::uint32_t ink = 0xFFAAAAAA;
  std::uint32_t paper = 0xFF000000;
  int inkIndex = 7;
  int paperIndex = 0;
  bool blink = false;
  bool underline = false;  // the monochrome screen's underlined ink
  bool operator==(const TermCell&) const = default;
};

// The upper half block: a cell that shows two pixels, its ink above its paper.
inline constexpr char32_t kUpperHalf = U'\u2580';

// A terminal's worth of cells: the screen in the middle, black around it.
struct CellGrid {
  int columns = 0;
  int rows = 0;
  std::vector<TermCell> cells;
  // Where the game's text cursor shows, or -1 when it is hidden.
  int cursorRow = -1;
  int cursorColumn = -1;

  TermCell& At(int row, int column) {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
  const TermCell& At(int row, int column) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
};

// The smallest terminal the game is shown in.
inline constexpr int kLeastColumns = kTextColumns;
inline constexpr int kLeastRows = kTextRows;

// The cells of a `columns` x `rows` terminal (at least 80 x 25) showing the
// frame: the text screen's 80 x 25 cells centred, with their blink left to
// the terminal; a pixel screen scaled down to half-block cells, two pixels
// each, at its shape of 4:3, as large as the terminal allows and centred.
void CellsOf(const VideoFrame& frame, int columns, int rows, CellGrid& out);

// A notice (UTF-8) over the grid's bottom row, centred, in bright white on
// black: below the text screen on a terminal of more than 25 rows, over the
// picture's last row (for the notice's few seconds) on one of 25.
void PutNotice(std::string_view notice, CellGrid& out);

}  // namespace kegel

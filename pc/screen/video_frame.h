#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/screen/pixel_tiles.h"

namespace kegel {

enum class Adapter { kVga, kHercules, kCga };

// The colour of the monochrome display's phosphor: the screen of the hercules
// adapter shows its shades in it.
enum class Phosphor { kGreen, kAmber, kWhite, kPaperWhite };

// The screen modes: the text screen, the two-colour graphics screen (720 x 348
// on the monochrome adapter, 640 x 200 on the others) and the 640 x 480
// sixteen-colour screen.
namespace screen_mode {
inline constexpr int kText = 0;
inline constexpr int kTwoColour = 2;
inline constexpr int kSixteenColour = 12;
}  // namespace screen_mode

inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 80;

// Where the cell of a text row and column (both from 1) lies in the grid.
inline std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kTextColumns + (column - 1));
}

// One character cell: a code page 437 code and its attribute (bits 0-3
// foreground, 4-6 background, 7 blink).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Everything a display needs to show the screen at one moment; hosts copy it
// out of the running machine and render it.
struct VideoFrame {
  Adapter adapter = Adapter::kVga;
  Phosphor phosphor = Phosphor::kGreen;
  int mode = 0;
  std::array<Cell, kTextRows * kTextColumns> cells{};
  std::array<std::uint8_t, 16> palette{};
  // The cell of a text row and column, both from 1.
  const Cell& CellAt(int row, int column) const { return cells[CellIndex(row, column)]; }
  int border = 0;                // the border colour number last set
  std::uint8_t borderValue = 0;  // the 6-bit colour value the border shows
  int width = 0;                 // pixel modes only
  int height = 0;
  std::vector<std::uint8_t> pixels;  // colour numbers, pixel modes only
  // Where the pixels may differ from the snapshot before this one, when the
  // snapshot tells (Video::SnapshotWithDrawn); no rows: anywhere.
  PixelTiles drawn;
  bool cursorShown = false;
  int cursorRow = 1;
  int cursorColumn = 1;
};

}  // namespace kegel

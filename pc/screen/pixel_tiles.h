#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kegel {

// Where a pixel screen was drawn on: for each row a bit for each 32 pixels of
// it (a screen up to 1024 pixels wide).  What was not drawn on is as it was,
// so whoever compares two screens of which this tells the difference looks
// only at the marked pixels.  No rows: nothing is known, every pixel may have
// changed.
struct PixelTiles {
  static constexpr int kTileWidth = 32;

  std::vector<std::uint32_t> rows;

  // Every pixel of a screen `height` rows high.
  void MarkAll(int height) { rows.assign(static_cast<std::size_t>(height), ~std::uint32_t{0}); }
  // Nothing of a screen `height` rows high.
  void Clear(int height) { rows.assign(static_cast<std::size_t>(height), 0); }
  // Pixels `left` to `right` (both on the screen) of row `y`; nothing on a
  // screen that keeps no rows.
  void Mark(int y, int left, int right) {
    if (rows.empty()) return;
    const int first = left / kTileWidth;
    const int last = right / kTileWidth;
    const std::uint32_t upTo =
        last == 31 ? ~std::uint32_t{0} : (std::uint32_t{1} << (last + 1)) - 1;
    rows[static_cast<std::size_t>(y)] |= upTo & ~((std::uint32_t{1} << first) - 1);
  }

  // Calls `run(left, past)` for each run of marked tiles in the bits
  // `tiles` of a row `width` pixels wide: its pixels from left to past - 1.
  template <typename Run>
  static void ForEachRun(std::uint32_t tiles, std::size_t width, Run run) {
    while (tiles != 0) {
      const auto first = static_cast<std::size_t>(std::countr_zero(tiles));
      const auto past = first + static_cast<std::size_t>(std::countr_one(tiles >> first));
      const std::size_t left = first * kTileWidth;
      const std::size_t right = std::min(width, past * kTileWidth);
      if (left >= right) return;
      run(left, right);
      tiles = past >= 32 ? 0 : tiles & ~((std::uint32_t{1} << past) - 1);
    }
  }
};

}  // namespace kegel

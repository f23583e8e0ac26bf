/*
 * Compares two pictures of the same size in bands of tiles from top to bottom and gathers the
 * differences into rectangles. Both public functions reduce their input to raw bytes and a pixel
 * size for the same comparison, and answer with one rectangle for the whole picture when the two
 * cannot be compared.
 */
#include "hosts/window/picture/image_changes.h"

#include <algorithm>
#include <cstring>

namespace kegel {
namespace {

constexpr int kTileWidth = 16;
constexpr int kTileHeight = 8;

// Two pictures of `width` x `height` pixels of `size` bytes each, row by row.
struct Pictures {
  const std::uint8_t* now;
  const std::uint8_t* before;
  int width;
  int height;
  std::size_t size;

  // The tile must lie inside both pictures. With 720 pixels of 4 bytes in a row, the tile at x 16,
  // y 8 starts at byte (8 * 720 + 16) * 4 = 23104, and 64 bytes are compared in each of its rows.
  bool Differ(const Rect& tile) const {
    const std::size_t bytes = static_cast<std::size_t>(tile.width) * size;
    for (int y = tile.y; y < tile.y + tile.height; ++y) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(tile.x)) *
                             size;
      if (std::memcmp(now + at, before + at, bytes) != 0) return true;
    }
    return false;
  }
};

std::vector<Rect> Compare(const Pictures& pictures) {
  const int width = pictures.width;
  const int height = pictures.height;
  std::vector<Rect> areas;
  for (int top = 0; top < height; top += kTileHeight) {
    // The last band is lower when the height is no multiple of 8: with 350 rows, the band at 344
    // has 6.
    const int band = std::min(kTileHeight, height - top);
    // A run of changed tiles from `left` to `right` extends the rectangle of
    // the same columns that ends just above, if there is one.
    auto add = [&](int left, int right) {
      // A run from 16 to 32 in the band at 0 gives {16, 0, 16, 8}. The same run in the band at 8
      // finds that rectangle ending at 8 and makes it 16 high; a run of other columns starts a new
      // one.
      for (Rect& above : areas) {
        if (above.x == left && above.width == right - left && above.y + above.height == top) {
          above.height += band;
          return;
        }
      }
      areas.push_back({left, top, right - left, band});
    };
    int runStart = -1;
    for (int left = 0; left < width; left += kTileWidth) {
      const Rect tile{left, top, std::min(kTileWidth, width - left), band};
      if (pictures.Differ(tile)) {
        if (runStart < 0) runStart = left;
      } else if (runStart >= 0) {
        add(runStart, left);
        runStart = -1;
      }
    }
    // A run that reaches the right edge meets no unchanged tile to end it, so it is closed here,
    // at the true width.
    if (runStart >= 0) add(runStart, width);
  }
  return areas;
}

}  // namespace

std::vector<Rect> ChangedAreas(const RgbImage& now, const RgbImage& before) {
  if (now.width != before.width || now.height != before.height) {
    return {Rect{0, 0, now.width, now.height}};
  }
  return Compare({reinterpret_cast<const std::uint8_t*>(now.pixels.data()),
                  reinterpret_cast<const std::uint8_t*>(before.pixels.data()), now.width,
                  now.height, sizeof(std::uint32_t)});
}

std::vector<Rect> ChangedAreas(const std::vector<std::uint8_t>& now,
                               const std::vector<std::uint8_t>& before, int width, int height) {
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Guards the reads in Compare: an empty `before`, for instance, makes the whole screen count as
  // changed.
  if (now.size() < count || before.size() < count) return {Rect{0, 0, width, height}};
  return Compare({now.data(), before.data(), width, height, 1});
}

}  // namespace kegel

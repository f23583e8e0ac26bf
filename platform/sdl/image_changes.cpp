/*
 * Compares two pictures band by band from the top and collects the changed tiles as rectangles.
 * Within a band, neighbouring changed tiles form a run, and each finished run goes to the add
 * lambda, which lengthens a rectangle from the band above or appends a new one. Working downwards
 * is what makes that merge possible: a rectangle that can still grow ends exactly at the top of
 * the current band.
 */
#include "platform/sdl/image_changes.h"

#include <algorithm>
#include <cstring>

namespace kegel {
namespace {

constexpr int kTileWidth = 32;
constexpr int kTileHeight = 16;

bool Differ(const RgbImage& now, const RgbImage& before, const Rect& tile) {
  const auto width = static_cast<std::size_t>(tile.width) * sizeof(std::uint32_t);
  for (int y = tile.y; y < tile.y + tile.height; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(now.width) +
                           static_cast<std::size_t>(tile.x);
    // One offset serves both pictures because their sizes are already known to be equal.
    if (std::memcmp(now.pixels.data() + at, before.pixels.data() + at, width) != 0) return true;
  }
  return false;
}

}  // namespace

std::vector<Rect> ChangedAreas(const RgbImage& now, const RgbImage& before) {
  if (now.width != before.width || now.height != before.height) {
    return {Rect{0, 0, now.width, now.height}};
  }
  std::vector<Rect> areas;
  for (int top = 0; top < now.height; top += kTileHeight) {
    const int height = std::min(kTileHeight, now.height - top);
    // A run of changed tiles from `left` to `right` extends the rectangle of
    // the same columns that ends just above, if there is one.
    auto add = [&](int left, int right) {
      for (Rect& above : areas) {
        if (above.x == left && above.width == right - left && above.y + above.height == top) {
          above.height += height;
          return;
        }
      }
      areas.push_back({left, top, right - left, height});
    };
    int runStart = -1;
    for (int left = 0; left < now.width; left += kTileWidth) {
      // Tiles at the right and bottom edges are cut to the picture: at a width of 100 the last
      // tile starts at 96 and is 4 wide, so no comparison runs past the row.
      const Rect tile{left, top, std::min(kTileWidth, now.width - left), height};
      if (Differ(now, before, tile)) {
        if (runStart < 0) runStart = left;
      } else if (runStart >= 0) {
        add(runStart, left);
        runStart = -1;
      }
    }
    // A run that reaches the right edge meets no unchanged tile that would close it.
    if (runStart >= 0) add(runStart, now.width);
  }
  return areas;
}

}  // namespace kegel

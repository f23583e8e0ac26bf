#pragma once

#include <cstdint>
#include <vector>

#include "hostkit/display/display_layout.h"
#include "hostkit/display/renderer.h"

namespace kegel {

// Where `now` differs from `before`, as a few rectangles that cover every
// changed pixel: the pictures are compared in tiles of 16 x 8 pixels; the
// changed tiles next to each other in a band of rows make one rectangle, and
// rectangles of the same columns in bands one under the other are merged, so
// a typed letter is one small rectangle and a change of the whole screen one
// large one.  Pictures of different sizes differ everywhere.
std::vector<Rect> ChangedAreas(const RgbImage& now, const RgbImage& before);

// The same for two screens of `width` x `height` colour numbers, row by row.
std::vector<Rect> ChangedAreas(const std::vector<std::uint8_t>& now,
                               const std::vector<std::uint8_t>& before, int width, int height);

}  // namespace kegel

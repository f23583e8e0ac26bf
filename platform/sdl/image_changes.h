#pragma once

#include <vector>

#include "platform/renderer.h"
#include "platform/sdl/display_layout.h"

namespace kegel {

// Where `now` differs from `before`, as a few rectangles that cover every
// changed pixel: the pictures are compared in tiles of 32 x 16 pixels; the
// changed tiles next to each other in a band of rows make one rectangle, and
// rectangles of the same columns in bands one under the other are merged, so
// a typed letter is one small rectangle and a change of the whole screen one
// large one.  Pictures of different sizes differ everywhere.
std::vector<Rect> ChangedAreas(const RgbImage& now, const RgbImage& before);

}  // namespace kegel

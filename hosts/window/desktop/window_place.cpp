/*
 * Works out window places in whole pixels, either fresh from a usable area or by fitting a
 * remembered place to the screen that holds its middle.
 */
#include "hosts/window/desktop/window_place.h"

#include <algorithm>

namespace kegel {

Rect DefaultWindowPlace(const Rect& usable) {
  int height = usable.height * 9 / 10;
  int width = height * 4 / 3;
  // On a usable area of 1000 x 1000 the height 900 would need a width of 1200, so the width
  // becomes 900 and the height 675.
  if (width > usable.width * 9 / 10) {
    width = usable.width * 9 / 10;
    height = width * 3 / 4;
  }
  width = std::max(width, kSmallestWindowWidth);
  height = std::max(height, kSmallestWindowHeight);
  return {usable.x + (usable.width - width) / 2, usable.y + (usable.height - height) / 2, width,
          height};
}

std::optional<Rect> RememberedPlace(const Rect& remembered, const std::vector<Rect>& screens) {
  const int middleX = remembered.x + remembered.width / 2;
  const int middleY = remembered.y + remembered.height / 2;
  for (const Rect& screen : screens) {
    if (middleX < screen.x || middleX >= screen.x + screen.width || middleY < screen.y ||
        middleY >= screen.y + screen.height) {
      continue;
    }
    Rect place = remembered;
    place.width = std::clamp(place.width, kSmallestWindowWidth, std::max(screen.width, 1));
    place.height = std::clamp(place.height, kSmallestWindowHeight, std::max(screen.height, 1));
    // The size is settled first because the furthest position depends on it: a window 800 wide on
    // a screen from 0 to 1920 starts at 1120 at most.
    place.x = std::clamp(place.x, screen.x, screen.x + screen.width - place.width);
    place.y = std::clamp(place.y, screen.y, screen.y + screen.height - place.height);
    return place;
  }
  return std::nullopt;
}

}  // namespace kegel

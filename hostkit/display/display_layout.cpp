#include "hostkit/display/display_layout.h"

#include <algorithm>

namespace kegel {
namespace {

// The border on each side: 1/30 of the picture's height, rounded.
int BorderWidth(int pictureHeight) {
  return (pictureHeight + 15) / 30;
}

int PictureWidth(int pictureHeight) {
  return (pictureHeight * 4 + 1) / 3;
}

bool Fits(int pictureHeight, int windowWidth, int windowHeight) {
  const int border = 2 * BorderWidth(pictureHeight);
  return PictureWidth(pictureHeight) + border <= windowWidth &&
         pictureHeight + border <= windowHeight;
}

// The height of the largest 4:3 picture that fits with its border.
int LargestPictureHeight(int windowWidth, int windowHeight) {
  // With the border the whole is 16/15 of the picture high and 21/15 of its
  // height wide; rounding may need a step or two down from there.
  int height = std::min(windowHeight * 15 / 16, windowWidth * 15 / 21);
  while (height > 0 && !Fits(height, windowWidth, windowHeight)) --height;
  return std::max(height, 0);
}

}  // namespace

DisplayLayout LayOutDisplay(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight) {
  DisplayLayout layout;
  const int largest = LargestPictureHeight(windowWidth, windowHeight);
  int height = largest;
  int width = PictureWidth(largest);
  const bool squarePixels = sourceWidth * 3 == sourceHeight * 4;
  const int factor = sourceHeight > 0 ? largest / sourceHeight : 0;
  if (squarePixels && factor >= 1 && 6 * factor * sourceHeight >= 5 * largest) {
    height = factor * sourceHeight;
    width = factor * sourceWidth;
  }
  layout.picture = {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
  const int border = BorderWidth(height);
  layout.border = {layout.picture.x - border, layout.picture.y - border, width + 2 * border,
                   height + 2 * border};
  return layout;
}

}  // namespace kegel

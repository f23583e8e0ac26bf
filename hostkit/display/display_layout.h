#pragma once

namespace kegel {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

// Where the screen goes in the window.  The picture is always shown at 4:3,
// as on the monitor the game was made for, framed by a border of 1/30 of its
// height on every side; the rest of the window is black.
struct DisplayLayout {
  Rect picture;
  Rect border;
  bool operator==(const DisplayLayout&) const = default;
  // The whole factor by which a `sourceWidth` x `sourceHeight` screen is
  // enlarged to give the picture exactly, or 0 when it is not a whole multiple.
  int WholeFactor(int sourceWidth, int sourceHeight) const {
    if (sourceWidth <= 0 || sourceHeight <= 0) return 0;
    const int factor = picture.width / sourceWidth;
    return factor > 0 && factor * sourceWidth == picture.width &&
                   factor * sourceHeight == picture.height
               ? factor
               : 0;
  }
};

// The layout of a `sourceWidth` x `sourceHeight` screen in a window of
// `windowWidth` x `windowHeight` pixels.  A screen whose pixels are square at
// 4:3 (640 x 480) is shown at a whole multiple of its size when that fills at
// least 5/6 of the largest picture the window could hold.
DisplayLayout LayOutDisplay(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight);

}  // namespace kegel

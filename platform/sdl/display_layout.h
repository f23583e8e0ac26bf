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
// height on every side; the rest of the window is black.  Pixels are scaled
// sharply: first by whole factors with nearest-neighbour (`prescaleX` and
// `prescaleY` times), then, where that does not already give the picture's
// size, smoothly to it.
struct DisplayLayout {
  Rect picture;
  Rect border;
  int prescaleX = 1;
  int prescaleY = 1;
  // True when the whole-factor scaling alone gives the picture.
  bool IntegerScaled(int sourceWidth, int sourceHeight) const {
    return prescaleX * sourceWidth == picture.width && prescaleY * sourceHeight == picture.height;
  }
};

// The layout of a `sourceWidth` x `sourceHeight` screen in a window of
// `windowWidth` x `windowHeight` pixels.  A screen whose pixels are square at
// 4:3 (640 x 480) is shown at a whole multiple of its size when that fills at
// least 5/6 of the largest picture the window could hold.
DisplayLayout LayOutDisplay(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight);

// The window size that shows a 640 x 480 screen at the largest whole multiple
// (at least one) whose window fits in `availableWidth` x `availableHeight`.
struct WindowSize {
  int width = 0;
  int height = 0;
};
WindowSize WindowedSize(int availableWidth, int availableHeight);

}  // namespace kegel

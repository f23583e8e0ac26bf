#pragma once

#include <cstdint>

#include "pc/screen/pixel_image.h"
#include "pc/screen/pixel_screen.h"

namespace kegel {

// Every coordinate, radius and colour number the drawing services take is a
// whole number in this range; points may lie anywhere in it, on the screen or
// off it.
inline constexpr int kSmallestCoordinate = -32768;
inline constexpr int kLargestCoordinate = 32767;

// How a pasted pixel combines with the pixel under it.
enum class PasteAction { kXor, kOr, kAnd, kReplace, kInvertedReplace };

// The drawing operations on a pixel screen.  Colours are reduced by the
// screen's mask; what falls off the screen is clipped.  Each stores the last
// point it took (see the function).

// One pixel at `at`; the last point becomes `at`.
void DrawDot(PixelScreen& screen, Point at, int colour);

// A straight line with both end points; the last point becomes `to`.  The
// pixels are the same whichever end the line is drawn from.
void DrawLine(PixelScreen& screen, Point from, Point to, int colour);

// The outline of an ellipse with the given horizontal and vertical radii (0 or
// more), a closed ring with no gaps; the last point becomes the centre.
void DrawEllipse(PixelScreen& screen, Point centre, int radiusX, int radiusY, int colour);

// The aspect that makes a circle look round on this screen.
double DefaultAspect(const PixelScreen& screen);

// The horizontal and vertical radii of an ellipse of `radius` with `aspect`
// (0 or more): below 1 the vertical radius is radius x aspect, from 1 up the
// horizontal radius is radius / aspect; both rounded to whole pixels.
Point EllipseRadii(double radius, double aspect);

// Paints the region around `start` that is reached in the four directions
// without crossing a pixel of the border colour.  Nothing happens when `start`
// is off the screen or already has the border colour.  The last point becomes
// `start`.
void FillRegion(PixelScreen& screen, Point start, int paint, int border);

// Copies the rectangle with the corners `first` and `second` (both included,
// in any order) into `image`.  Failure 5 when a corner is off the screen or the
// image's capacity is too small, and then nothing changes.  The last point
// becomes `second`.
void CaptureImage(PixelScreen& screen, Point first, Point second, PixelImage& image);

// Combines `image` with the screen, its top-left pixel at `at`.  Failure 5
// when the image holds nothing or does not fit on the screen there, and then
// nothing changes.  The last point becomes `at`.
void PasteImage(PixelScreen& screen, Point at, const PixelImage& image, PasteAction action);

}  // namespace kegel

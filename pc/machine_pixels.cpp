// The pixel drawing services of the machine: argument checks and rounding,
// then the drawing operations on the screen's pixels under the video lock.
#include <cmath>

#include "pc/failure.h"
#include "pc/machine.h"
#include "pc/screen/draw_macro.h"
#include "pc/text/number_text.h"

namespace kegel {
namespace {

// A whole number within the drawing range, rounded halves to even.
int Whole(double value, int lowest, const char* what) {
  // The bounds are widened by one on each side so that values which round back into range pass,
  // while anything huge is refused before the integer conversion. NaN fails both comparisons and
  // is refused too. With 32767.4 the result is 32767; 32767.5 passes here but rounds to 32768 and
  // is caught by the second test.
  const bool inRange = value > kSmallestCoordinate - 1.0 && value < kLargestCoordinate + 1.0;
  const std::int64_t whole = inRange ? RoundToWhole(value) : 0;
  if (!inRange || whole < lowest || whole > kLargestCoordinate) {
    throw Failure(kIllegalFunctionCall, std::string(what) + " out of range for drawing");
  }
  return static_cast<int>(whole);
}

Point At(double x, double y) {
  return {Whole(x, kSmallestCoordinate, "pixel coordinate"),
          Whole(y, kSmallestCoordinate, "pixel coordinate")};
}

int Colour(double colour) {
  return Whole(colour, 0, "colour number");
}

// An empty pixel buffer marks the text screen. Callers test this inside the edit or read callback,
// so the screen checked is the very one they go on to use.
void NeedPixels(const PixelScreen& screen) {
  if (screen.pixels.empty()) {
    throw Failure(kIllegalFunctionCall, "drawing needs a graphics screen");
  }
}

}  // namespace

void Machine::Dot(double x, double y, double colour) {
  const Point at = At(x, y);
  const int ink = Colour(colour);
  video_.EditPixels([&](PixelScreen& screen) {
    NeedPixels(screen);
    DrawDot(screen, at, ink);
  });
}

void Machine::Line(double x1, double y1, double x2, double y2, double colour) {
  const Point from = At(x1, y1);
  const Point to = At(x2, y2);
  const int ink = Colour(colour);
  video_.EditPixels([&](PixelScreen& screen) {
    NeedPixels(screen);
    DrawLine(screen, from, to, ink);
  });
}

void Machine::Ellipse(double x, double y, double radius, double colour,
                      std::optional<double> aspect) {
  const Point centre = At(x, y);
  const int ink = Colour(colour);
  // Written as a negated range so that NaN is refused. The radius stays unrounded because
  // EllipseRadii rounds after applying the aspect: 1.4 at aspect 0.5 gives radii 1 and 1, whereas
  // rounding first would give 1 and 0.
  if (!(radius >= 0 && radius <= kLargestCoordinate)) {
    throw Failure(kIllegalFunctionCall, "ellipse radius out of range");
  }
  // Zero is allowed and gives a flat ellipse, since the radius is divided by the aspect only from
  // 1 up.
  if (aspect && !(*aspect >= 0 && std::isfinite(*aspect))) {
    throw Failure(kIllegalFunctionCall, "ellipse aspect out of range");
  }
  video_.EditPixels([&](PixelScreen& screen) {
    NeedPixels(screen);
    // The default aspect depends on the screen's size, so it is looked up inside the callback. On
    // the 640 x 200 screen a radius of 120 becomes 120 across and 50 down.
    const Point radii = EllipseRadii(radius, aspect.value_or(DefaultAspect(screen)));
    DrawEllipse(screen, centre, radii.x, radii.y, ink);
  });
}

void Machine::Fill(double dx, double dy, double paint, std::optional<double> border) {
  const Point offset = At(dx, dy);
  const int ink = Colour(paint);
  const int edge = border ? Colour(*border) : ink;
  video_.EditPixels([&](PixelScreen& screen) {
    NeedPixels(screen);
    // The start becomes the last point, so it must lie in the drawing range too.
    const Point start = At(screen.lastPoint.x + offset.x, screen.lastPoint.y + offset.y);
    FillRegion(screen, start, ink, edge);
  });
}

void Machine::Draw(std::string_view macro) {
  video_.EditPixels([&](PixelScreen& screen) {
    NeedPixels(screen);
    RunDrawMacro(macro, screen);
  });
}

// Both corners belong to the rectangle, hence the added 1: x from 10 to 19 is 10 pixels wide.
// CaptureImage computes its need the same way. Corners off the screen are accepted here, though a
// capture refuses them.
std::size_t Machine::ImageCapacity(double x1, double y1, double x2, double y2) const {
  const Point first = At(x1, y1);
  const Point second = At(x2, y2);
  return video_.ReadPixels([&](const PixelScreen& screen) {
    NeedPixels(screen);
    return ImageBytes(std::abs(second.x - first.x) + 1, std::abs(second.y - first.y) + 1,
                      screen.mask);
  });
}

void Machine::Capture(double x1, double y1, double x2, double y2, PixelImage& image) {
  const Point first = At(x1, y1);
  const Point second = At(x2, y2);
  video_.EditPixels([&](PixelScreen& screen) {
    NeedPixels(screen);
    CaptureImage(screen, first, second, image);
  });
}

// Unlike lines and dots, a paste is not clipped: PasteImage raises a failure unless the whole
// image fits.
void Machine::Paste(double x, double y, const PixelImage& image, PasteAction action) {
  const Point at = At(x, y);
  video_.EditPixels([&](PixelScreen& screen) {
    NeedPixels(screen);
    PasteImage(screen, at, image, action);
  });
}

Point Machine::LastPoint() const {
  return video_.ReadPixels([](const PixelScreen& screen) { return screen.lastPoint; });
}

}  // namespace kegel

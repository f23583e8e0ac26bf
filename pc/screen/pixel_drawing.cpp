#include "pc/screen/pixel_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "pc/failure.h"
#include "pc/text/number_text.h"

namespace kegel {
namespace {

using Wide = std::int64_t;

std::uint8_t Masked(const PixelScreen& screen, int colour) {
  return static_cast<std::uint8_t>(colour & screen.mask);
}

// The largest whole number not above a / b, for b > 0.
Wide FloorDivide(Wide a, Wide b) {
  const Wide quotient = a / b;
  return a % b != 0 && a < 0 ? quotient - 1 : quotient;
}

std::string PointText(Point point) {
  return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

void PlotLine(PixelScreen& screen, Point from, Point to, std::uint8_t colour) {
  const Wide dx = Wide{to.x} - from.x;
  const Wide dy = Wide{to.y} - from.y;
  const Wide steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) {
    screen.Plot(from.x, from.y, colour);
    return;
  }
  // One pixel per step along the longer axis.  The other coordinate is the
  // exact one rounded with halves towards the larger coordinate, which gives
  // the same pixels from either end.
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const Wide major = alongX ? from.x : from.y;
  const Wide majorStep = (alongX ? dx : dy) > 0 ? 1 : -1;
  const Wide minor = alongX ? from.y : from.x;
  const Wide minorDelta = alongX ? dy : dx;
  const Wide majorSize = alongX ? screen.width : screen.height;
  // Only the steps whose major coordinate lies on the screen are walked.
  Wide first = majorStep > 0 ? -major : major - (majorSize - 1);
  Wide last = majorStep > 0 ? majorSize - 1 - major : major;
  first = std::max<Wide>(first, 0);
  last = std::min(last, steps);
  for (Wide step = first; step <= last; ++step) {
    const auto along = static_cast<int>(major + step * majorStep);
    const auto across =
        static_cast<int>(minor + FloorDivide(2 * step * minorDelta + steps, 2 * steps));
    if (alongX) {
      screen.Plot(along, across, colour);
    } else {
      screen.Plot(across, along, colour);
    }
  }
}

// Combines every pixel of `image` (reduced by the mask) with the screen pixel
// under it; the image lies wholly on the screen.
template <typename Combine>
void CombineImage(PixelScreen& screen, Point at, const PixelImage& image, Combine combine) {
  // Locals, because the byte stores below could otherwise alias the sizes.
  const std::uint8_t mask = screen.mask;
  const int width = image.width;
  const int height = image.height;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = &image.pixels[static_cast<std::size_t>(y * width)];
    std::uint8_t* out = &screen.At(at.x, at.y + y);
    for (int x = 0; x < width; ++x) {
      out[x] = combine(out[x], static_cast<std::uint8_t>(in[x] & mask));
    }
    screen.drawn.Mark(at.y + y, at.x, at.x + width - 1);
  }
}

}  // namespace

void DrawDot(PixelScreen& screen, Point at, int colour) {
  screen.Plot(at.x, at.y, Masked(screen, colour));
  screen.lastPoint = at;
}

void DrawLine(PixelScreen& screen, Point from, Point to, int colour) {
  PlotLine(screen, from, to, Masked(screen, colour));
  screen.lastPoint = to;
}

void DrawEllipse(PixelScreen& screen, Point centre, int radiusX, int radiusY, int colour) {
  const std::uint8_t ink = Masked(screen, colour);
  screen.lastPoint = centre;
  // The midpoint walk runs along the longer axis (u, radius a) from the end of
  // the shorter one (v, radius b) to the end of the longer one; each point is
  // plotted in all four quadrants.
  const bool tall = radiusY > radiusX;
  const Wide a = tall ? radiusY : radiusX;
  const Wide b = tall ? radiusX : radiusY;
  auto plotFour = [&](Wide u, Wide v) {
    const auto dx = static_cast<int>(tall ? v : u);
    const auto dy = static_cast<int>(tall ? u : v);
    screen.Plot(centre.x + dx, centre.y + dy, ink);
    screen.Plot(centre.x - dx, centre.y + dy, ink);
    screen.Plot(centre.x + dx, centre.y - dy, ink);
    screen.Plot(centre.x - dx, centre.y - dy, ink);
  };
  const Wide a2 = a * a;
  const Wide b2 = b * b;
  Wide u = 0;
  Wide v = b;
  plotFour(u, v);
  // The decision value is 4 f(midpoint) with f(u, v) = b2 u^2 + a2 v^2 - a2 b2,
  // negative inside the ellipse.  First the part flatter than a diagonal: u
  // steps every time, v when the midpoint (u + 1, v - 1/2) lies outside.
  Wide decision = 4 * b2 - 4 * a2 * b + a2;
  while (2 * b2 * (u + 1) < a2 * (2 * v - 1)) {
    if (decision < 0) {
      decision += 4 * b2 * (2 * u + 3);
    } else {
      decision += 4 * b2 * (2 * u + 3) - 8 * a2 * (v - 1);
      --v;
    }
    ++u;
    plotFour(u, v);
  }
  // Then the steeper part: v steps every time, u when the midpoint
  // (u + 1/2, v - 1) lies inside.
  decision = b2 * ((2 * u + 1) * (2 * u + 1) - 4 * a2) + 4 * a2 * (v - 1) * (v - 1);
  while (v > 0) {
    if (decision > 0) {
      decision -= 4 * a2 * (2 * v - 3);
    } else {
      decision += 8 * b2 * (u + 1) - 4 * a2 * (2 * v - 3);
      ++u;
    }
    --v;
    plotFour(u, v);
  }
  // A very flat ellipse reaches its long axis before the end of it: the rest
  // of the tip lies on the axis.
  while (u < a) plotFour(++u, 0);
}

double DefaultAspect(const PixelScreen& screen) {
  if (screen.width == 720 && screen.height == 348) return 0.75;
  if (screen.width == 640 && screen.height == 200) return 5.0 / 12.0;
  return 1.0;
}

Point EllipseRadii(double radius, double aspect) {
  auto whole = [](double value) { return static_cast<int>(RoundToWhole(value)); };
  if (aspect < 1) return {whole(radius), whole(radius * aspect)};
  return {whole(radius / aspect), whole(radius)};
}

void FillRegion(PixelScreen& screen, Point start, int paint, int border) {
  const std::uint8_t ink = Masked(screen, paint);
  const std::uint8_t edge = Masked(screen, border);
  screen.lastPoint = start;
  if (!screen.Contains(start.x, start.y) || screen.At(start.x, start.y) == edge) return;
  const int width = screen.width;
  const int height = screen.height;
  std::uint8_t* pixels = screen.pixels.data();
  // Painted pixels take the border colour when the paint is the border colour;
  // otherwise they are marked, so that the fill cannot go round in circles.
  std::vector<std::uint8_t> painted(ink == edge ? 0 : screen.pixels.size(), 0);
  auto open = [&](int x, int y) {
    const auto index = static_cast<std::size_t>(y * width + x);
    return pixels[index] != edge && (painted.empty() || painted[index] == 0);
  };
  // Each seed is one open pixel; it grows into the whole open run of its row,
  // which is painted, and every open run just above and below it gets a seed.
  std::vector<Point> seeds{start};
  while (!seeds.empty()) {
    const Point seed = seeds.back();
    seeds.pop_back();
    if (!open(seed.x, seed.y)) continue;
    int left = seed.x;
    int right = seed.x;
    while (left > 0 && open(left - 1, seed.y)) --left;
    while (right < width - 1 && open(right + 1, seed.y)) ++right;
    const auto row = static_cast<std::size_t>(seed.y * width);
    std::fill(pixels + row + left, pixels + row + right + 1, ink);
    if (!painted.empty()) std::fill(&painted[row + left], &painted[row + right] + 1, 1);
    screen.drawn.Mark(seed.y, left, right);
    for (const int y : {seed.y - 1, seed.y + 1}) {
      if (y < 0 || y >= height) continue;
      bool inRun = false;
      for (int x = left; x <= right; ++x) {
        const bool isOpen = open(x, y);
        if (isOpen && !inRun) seeds.push_back({x, y});
        inRun = isOpen;
      }
    }
  }
}

void CaptureImage(PixelScreen& screen, Point first, Point second, PixelImage& image) {
  if (!screen.Contains(first.x, first.y) || !screen.Contains(second.x, second.y)) {
    throw Failure(kIllegalFunctionCall, "the image rectangle " + PointText(first) + "-" +
                                            PointText(second) + " is not on the screen");
  }
  const int left = std::min(first.x, second.x);
  const int top = std::min(first.y, second.y);
  const int width = std::abs(second.x - first.x) + 1;
  const int height = std::abs(second.y - first.y) + 1;
  const std::size_t needed = ImageBytes(width, height, screen.mask);
  if (image.capacity < needed) {
    throw Failure(kIllegalFunctionCall, "the image value holds " + std::to_string(image.capacity) +
                                            " bytes, the " + "rectangle needs " +
                                            std::to_string(needed));
  }
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width * height));
  auto out = image.pixels.begin();
  for (int y = top; y < top + height; ++y) {
    const auto row = screen.pixels.begin() + static_cast<std::ptrdiff_t>(y * screen.width + left);
    out = std::copy(row, row + width, out);
  }
  screen.lastPoint = second;
}

void PasteImage(PixelScreen& screen, Point at, const PixelImage& image, PasteAction action) {
  if (image.Empty()) throw Failure(kIllegalFunctionCall, "the image value holds no image");
  const Point far{at.x + image.width - 1, at.y + image.height - 1};
  if (!screen.Contains(at.x, at.y) || !screen.Contains(far.x, far.y)) {
    throw Failure(kIllegalFunctionCall,
                  "the image pasted at " + PointText(at) + " does not fit on the screen");
  }
  switch (action) {
    case PasteAction::kXor:
      CombineImage(screen, at, image, [](std::uint8_t under, std::uint8_t pixel) {
        return static_cast<std::uint8_t>(under ^ pixel);
      });
      break;
    case PasteAction::kOr:
      CombineImage(screen, at, image, [](std::uint8_t under, std::uint8_t pixel) {
        return static_cast<std::uint8_t>(under | pixel);
      });
      break;
    case PasteAction::kAnd:
      CombineImage(screen, at, image, [](std::uint8_t under, std::uint8_t pixel) {
        return static_cast<std::uint8_t>(under & pixel);
      });
      break;
    case PasteAction::kReplace:
      CombineImage(screen, at, image, [](std::uint8_t, std::uint8_t pixel) { return pixel; });
      break;
    case PasteAction::kInvertedReplace: {
      const std::uint8_t mask = screen.mask;
      CombineImage(screen, at, image, [mask](std::uint8_t, std::uint8_t pixel) {
        return static_cast<std::uint8_t>(~pixel & mask);
      });
      break;
    }
  }
  screen.lastPoint = at;
}

}  // namespace kegel

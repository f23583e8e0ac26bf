/*
 * Checks dots, lines, ellipses, fills and images drawn on in-memory pixel screens. A test starts
 * from a blank screen or from rows of text, draws, and turns the pixels back into rows, where a
 * dot is colour 0 and other colours are hexadecimal digits. The rows are compared with a literal,
 * a crop of a larger screen or the result of a plain search. The drawing calls also share the
 * screen's last point, which many tests check beside the pixels. Calls that may fail run inside
 * FailureOf, which yields the failure number, or 0 for success.
 */
#include "pc/screen/pixel_drawing.h"

#include <gtest/gtest.h>

#include <random>

#include "pc/failure.h"
#include "tests/support/pixel_pictures.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

using testing::BlankScreen;
using testing::FromPicture;
using testing::Picture;

// The rectangle of `big` that starts at (left, top) and has the size of `small`.
std::vector<std::string> Crop(const PixelScreen& big, int left, int top, const PixelScreen& small) {
  std::vector<std::string> rows;
  for (const std::string& row : Picture(big)) rows.push_back(row);
  std::vector<std::string> cropped;
  for (int y = 0; y < small.height; ++y) {
    // Picture gives one character for each pixel, so x is an offset into the row. The row index is
    // unchecked: top + small.height must not exceed big.height.
    cropped.push_back(rows[static_cast<std::size_t>(top + y)].substr(
        static_cast<std::size_t>(left), static_cast<std::size_t>(small.width)));
  }
  return cropped;
}

using testing::FailureOf;

TEST(PixelLine, DrawsBothEndsAndTheSamePixelsFromEitherEnd) {
  struct Case {
    Point from, to;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {{1, 1}, {1, 1}, {".....", ".1...", ".....", "....."}},
      {{0, 0}, {4, 0}, {"11111", ".....", ".....", "....."}},
      {{3, 0}, {3, 3}, {"...1.", "...1.", "...1.", "...1."}},
      {{0, 0}, {3, 3}, {"1....", ".1...", "..1..", "...1."}},
      {{0, 3}, {4, 1}, {".....", "....1", "..11.", "11..."}},
      {{0, 0}, {1, 3}, {"1....", "1....", ".1...", ".1..."}},
  };
  for (const Case& c : cases) {
    PixelScreen forward = BlankScreen(5, 4);
    DrawLine(forward, c.from, c.to, 1);
    EXPECT_EQ(Picture(forward), c.picture) << c.from.x << "," << c.from.y;
    EXPECT_EQ(forward.lastPoint, c.to);
    PixelScreen backward = BlankScreen(5, 4);
    DrawLine(backward, c.to, c.from, 1);
    EXPECT_EQ(Picture(backward), c.picture);
  }
}

// Each line is drawn again, moved by 50 both ways, on a 112 x 109 screen that holds all of it; x
// -30 becomes 20 and x 40 becomes 90. Restarting a line from the point where it was cut could
// change its slope and shift pixels, which the crop would show.
TEST(PixelLine, ClippingKeepsTheVisiblePixelsOfTheWholeLine) {
  struct Case {
    Point from, to;
  };
  // Lines on a 12 x 9 screen that leave it on one or both sides.
  const Case cases[] = {{{-5, -3}, {20, 11}}, {{-30, 4}, {30, 5}}, {{6, -20}, {2, 30}},
                        {{-7, 12}, {15, -6}}, {{11, 8}, {40, 9}},  {{-3, -1}, {-9, 20}}};
  constexpr int kBorder = 50;
  for (const Case& c : cases) {
    PixelScreen small = BlankScreen(12, 9);
    DrawLine(small, c.from, c.to, 3);
    PixelScreen big = BlankScreen(12 + 2 * kBorder, 9 + 2 * kBorder);
    DrawLine(big, {c.from.x + kBorder, c.from.y + kBorder}, {c.to.x + kBorder, c.to.y + kBorder},
             3);
    EXPECT_EQ(Picture(small), Crop(big, kBorder, kBorder, small)) << c.from.x << "," << c.from.y;
  }
  // The ends lie at the limits of the coordinate range, so their difference is larger than either
  // coordinate and the line arithmetic needs room for it.
  PixelScreen far = BlankScreen(12, 9);
  DrawLine(far, {kSmallestCoordinate, kSmallestCoordinate},
           {kLargestCoordinate, kLargestCoordinate}, 1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(far.At(i, i), 1) << i;
}

// A colour keeps only the bits of the mask: 23 is 16 + 7, so mask 15 shows 7, while 14 is even, so
// mask 1 shows 0.
TEST(PixelColours, AreReducedByTheScreensMask) {
  struct Case {
    std::uint8_t mask;
    int colour;
    std::uint8_t shown;
  };
  const Case cases[] = {{1, 14, 0}, {1, 7, 1}, {1, 2, 0}, {1, 4, 0}, {15, 14, 14}, {15, 23, 7}};
  for (const Case& c : cases) {
    PixelScreen screen = BlankScreen(4, 4, c.mask);
    DrawDot(screen, {1, 2}, c.colour);
    EXPECT_EQ(screen.At(1, 2), c.shown) << "colour " << c.colour << " mask " << int{c.mask};
    EXPECT_EQ(screen.lastPoint, (Point{1, 2}));
  }
  // A dot off the screen paints nothing and is no failure, yet the last point still moves there.
  PixelScreen screen = BlankScreen(4, 4);
  DrawDot(screen, {-1, 9}, 5);
  EXPECT_EQ(Picture(screen), Picture(BlankScreen(4, 4)));
  EXPECT_EQ(screen.lastPoint, (Point{-1, 9}));
}

TEST(PixelEllipse, RadiiToPixels) {
  struct Case {
    double radius, aspect;
    Point radii;
  };
  const Case cases[] = {
      {100, 0.4, {100, 40}}, {230, 1, {230, 230}}, {12, 5.0 / 12, {12, 5}}, {10, 0.75, {10, 8}},
      {10, 0.25, {10, 2}},   {10, 2, {5, 10}},     {10, 4, {2, 10}},        {10.5, 1, {10, 10}},
      {11.5, 1, {12, 12}},   {7, 0, {7, 0}},       {0, 0.5, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EllipseRadii(c.radius, c.aspect), c.radii) << c.radius << " " << c.aspect;
  }
  // The first two sizes agree with height / width * 4 / 3, as 200 / 640 * 4 / 3 is 5 / 12. For 720
  // x 348 that would give about 0.644, so 0.75 is a case of its own.
  EXPECT_EQ(DefaultAspect(BlankScreen(640, 480)), 1.0);
  EXPECT_DOUBLE_EQ(DefaultAspect(BlankScreen(640, 200, 1)), 5.0 / 12);
  EXPECT_EQ(DefaultAspect(BlankScreen(720, 348, 1)), 0.75);
}

// Every ellipse up to 24 x 24 pixels of radius reaches exactly its radii, is
// the same in all four quadrants, and is a closed ring: a four-direction fill
// from outside never reaches its centre.
TEST(PixelEllipse, OutlinesAreClosedRingsOfTheirRadii) {
  for (int rx = 0; rx <= 24; ++rx) {
    for (int ry = 0; ry <= 24; ++ry) {
      // Leaves two blank pixels on each side: with rx 3 the screen is 11 wide, the centre is at 5
      // and the ring spans columns 2 to 8. The fill can go all round it, and mirrored reads stay
      // on the screen.
      PixelScreen screen = BlankScreen(2 * rx + 5, 2 * ry + 5);
      const Point centre{rx + 2, ry + 2};
      DrawEllipse(screen, centre, rx, ry, 9);
      EXPECT_EQ(screen.lastPoint, centre);
      // These start beyond the opposite edges, so the first painted pixel replaces all four and a
      // screen left empty fails the comparisons.
      int left = screen.width, right = -1, top = screen.height, bottom = -1;
      bool symmetric = true;
      for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
          if (screen.At(x, y) == 0) continue;
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
          symmetric = symmetric && screen.At(2 * centre.x - x, y) == 9 &&
                      screen.At(x, 2 * centre.y - y) == 9;
        }
      }
      const std::string name = std::to_string(rx) + " x " + std::to_string(ry);
      EXPECT_EQ(left, centre.x - rx) << name;
      EXPECT_EQ(right, centre.x + rx) << name;
      EXPECT_EQ(top, centre.y - ry) << name;
      EXPECT_EQ(bottom, centre.y + ry) << name;
      EXPECT_TRUE(symmetric) << name;
      if (rx > 0 && ry > 0) {
        // Paint and border are both 9, so the fill runs up to the outline from outside. A gap
        // would let it in and turn the centre from 0 to 9.
        FillRegion(screen, {0, 0}, 9, 9);
        EXPECT_EQ(screen.At(centre.x, centre.y), 0) << name;
      }
    }
  }
}

TEST(PixelEllipse, ClippingKeepsTheVisiblePartOfTheOutline) {
  PixelScreen small = BlankScreen(40, 30);
  DrawEllipse(small, {35, 2}, 30, 12, 4);
  PixelScreen big = BlankScreen(140, 130);
  DrawEllipse(big, {85, 52}, 30, 12, 4);
  EXPECT_EQ(Picture(small), Crop(big, 50, 50, small));
  // The largest circle touches the top row from far below; along those 40
  // pixels its top is flat.
  PixelScreen huge = BlankScreen(40, 30);
  // Centre row and radius are equal, so the circle's top is row 0. Twenty columns away the curve
  // has dropped by about 400 / (2 * radius) of a pixel, far less than half.
  DrawEllipse(huge, {20, kLargestCoordinate}, kLargestCoordinate, kLargestCoordinate, 4);
  std::vector<std::string> topRow = Picture(BlankScreen(40, 30));
  topRow[0] = std::string(40, '4');
  EXPECT_EQ(Picture(huge), topRow);
}

TEST(PixelFill, StopsAtTheBorderInFourDirectionsOnly) {
  // An outline whose steps touch only at their corners: a four-direction fill
  // must not slip through between them.
  PixelScreen screen = FromPicture({
      "..........",
      "...2222...",
      "..2....2..",
      ".2......2.",
      "2........2",
      ".2......2.",
      "..2....2..",
      "...2222...",
      "..........",
  });
  screen.lastPoint = {4, 4};
  FillRegion(screen, screen.lastPoint, 2, 2);
  EXPECT_EQ(Picture(screen), (std::vector<std::string>{
                                 "..........",
                                 "...2222...",
                                 "..222222..",
                                 ".22222222.",
                                 "2222222222",
                                 ".22222222.",
                                 "..222222..",
                                 "...2222...",
                                 "..........",
                             }));
}

// A fill does nothing when its start is off the screen or has the border colour. The border is
// reduced by the mask first: 19 becomes 3, the colour at (1,1). The last point still moves to the
// start each time.
TEST(PixelFill, StartingOnTheBorderOrOffTheScreenChangesNothing) {
  const std::vector<std::string> outline = {".....", ".333.", ".3.3.", ".333.", "....."};
  struct Case {
    Point start;
    int paint, border;
  };
  const Case cases[] = {{{2, 1}, 3, 3}, {{0, 0}, 5, 0}, {{-1, 2}, 3, 3},
                        {{5, 2}, 3, 3}, {{2, 9}, 3, 3}, {{1, 1}, 7, 19}};
  for (const Case& c : cases) {
    PixelScreen screen = FromPicture(outline);
    FillRegion(screen, c.start, c.paint, c.border);
    EXPECT_EQ(Picture(screen), outline) << c.start.x << "," << c.start.y;
    EXPECT_EQ(screen.lastPoint, c.start);
  }
}

TEST(PixelFill, PaintOtherThanTheBorderCoversTheWholeRegion) {
  // Pixels already in the paint colour inside the region neither stop the
  // fill nor make it run for ever.
  PixelScreen screen = FromPicture({
      "1111111",
      "1.5.5.1",
      "15.5.51",
      "1111.11",
      "...1..1",
      "...1111",
  });
  // The start pixel is already 5, so the fill cannot take the paint colour as a sign that a pixel
  // is done. It must also pass the gap at (4,3) to reach the two pixels below.
  FillRegion(screen, {2, 1}, 5, 1);
  EXPECT_EQ(Picture(screen), (std::vector<std::string>{
                                 "1111111",
                                 "1555551",
                                 "1555551",
                                 "1111511",
                                 "...1551",
                                 "...1111",
                             }));
}

// On random screens the fill paints exactly the pixels that a plain
// breadth-first search reaches from the start.
TEST(PixelFill, PaintsExactlyTheFourConnectedRegion) {
  // The fixed seed gives the same 40 screens on every run. About two pixels in five are border
  // colour 6; the others are 0, 1 or 2, so regions also hold pixels that have the paint colour
  // beforehand.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    PixelScreen screen = BlankScreen(37, 23);
    for (auto& pixel : screen.pixels)
      pixel = random() % 5 < 2 ? 6 : static_cast<std::uint8_t>(random() % 3);
    const Point start{static_cast<int>(random() % 37), static_cast<int>(random() % 23)};
    PixelScreen expected = screen;
    if (expected.At(start.x, start.y) != 6) {
      // Visits are marked apart from the picture, because a pixel of colour 2 may have had it
      // before the search arrived. Marking when queueing puts each pixel in the queue once.
      std::vector<char> seen(expected.pixels.size(), 0);
      std::vector<Point> queue{start};
      seen[static_cast<std::size_t>(start.y * 37 + start.x)] = 1;
      for (std::size_t next = 0; next < queue.size(); ++next) {
        // A copy, because push_back below may move the queue's storage; the loop runs by index for
        // the same reason.
        const Point p = queue[next];
        expected.At(p.x, p.y) = 2;
        for (const Point step : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
          const Point q{p.x + step.x, p.y + step.y};
          if (!expected.Contains(q.x, q.y) || expected.At(q.x, q.y) == 6) continue;
          auto& mark = seen[static_cast<std::size_t>(q.y * 37 + q.x)];
          if (mark == 0) {
            mark = 1;
            queue.push_back(q);
          }
        }
      }
    }
    FillRegion(screen, start, 2, 6);
    EXPECT_EQ(Picture(screen), Picture(expected)) << "round " << round;
  }
}

// The size is 4 bytes plus, for each row and each bit of the mask, the width rounded up to whole
// bytes. 9 pixels take 2 bytes, so 9 x 2 with mask 1 needs 4 + 2 * 2 = 8.
TEST(PixelImage, SizeRule) {
  EXPECT_EQ(ImageBytes(639, 73, 15), 4u + 73 * 4 * 80);
  EXPECT_EQ(ImageBytes(639, 73, 1), 4u + 73 * 80);
  EXPECT_EQ(ImageBytes(8, 1, 15), 8u);
  EXPECT_EQ(ImageBytes(9, 2, 1), 8u);
}

// Corners are inclusive and come in either order: (1,1) and (3,2) enclose 3 x 2 pixels, which need
// 4 + 2 * 4 = 12 bytes, so a capacity of 11 fails. A refused capture must leave the image empty
// and the last point unmoved.
TEST(PixelImage, CaptureNeedsBothCornersOnTheScreenAndRoomEnough) {
  struct Case {
    Point first, second;
    std::size_t capacity;
    int failure;
  };
  const std::size_t room = ImageBytes(3, 2, 15);
  const Case cases[] = {
      {{1, 1}, {3, 2}, room, 0},     {{3, 2}, {1, 1}, room, 0},
      {{1, 1}, {3, 2}, room - 1, 5}, {{0, 0}, {5, 4}, ImageBytes(6, 5, 15), 0},
      {{0, 0}, {6, 4}, 1000, 5},     {{-1, 0}, {2, 2}, 1000, 5},
      {{1, 1}, {3, 5}, 1000, 5},
  };
  for (const Case& c : cases) {
    PixelScreen screen = FromPicture({"123456", "789abc", "def123", "456789", "abcdef"});
    const PixelScreen before = screen;
    PixelImage image(c.capacity);
    EXPECT_EQ(FailureOf([&] { CaptureImage(screen, c.first, c.second, image); }), c.failure);
    if (c.failure != 0) {
      EXPECT_TRUE(image.Empty());
      EXPECT_EQ(screen.lastPoint, before.lastPoint);
      continue;
    }
    EXPECT_EQ(screen.lastPoint, c.second);
    // Pasting onto a blank screen of the image's own size shows its content without relying on how
    // the image stores it.
    PixelScreen copy = BlankScreen(image.width, image.height);
    PasteImage(copy, {0, 0}, image, PasteAction::kReplace);
    EXPECT_EQ(Picture(copy),
              Crop(screen, std::min(c.first.x, c.second.x), std::min(c.first.y, c.second.y), copy));
  }
}

// The actions work on the bits of both colours: 5 xor 3 is 6, 5 or 3 is 7, 5 and 3 is 1. Inverted
// replace ignores the screen and takes 15 minus the image colour, so 3 becomes c.
TEST(PixelImage, PasteActionsCombineEachPixel) {
  struct Case {
    PasteAction action;
    std::vector<std::string> result;
  };
  // The image 3 6 / 0 f pasted over the screen pixels 5 5 / 9 0.
  const Case cases[] = {
      {PasteAction::kXor, {"63", "9f"}},
      {PasteAction::kOr, {"77", "9f"}},
      {PasteAction::kAnd, {"14", ".."}},
      {PasteAction::kReplace, {"36", ".f"}},
      {PasteAction::kInvertedReplace, {"c9", "f."}},
  };
  PixelScreen source = FromPicture({"36", ".f"});
  PixelImage image(100);
  CaptureImage(source, {0, 0}, {1, 1}, image);
  for (const Case& c : cases) {
    PixelScreen screen = FromPicture({"55", "9."});
    PasteImage(screen, {0, 0}, image, c.action);
    EXPECT_EQ(Picture(screen), c.result);
  }
  // With mask 1 only the lowest bit of the inverted colour counts: 3 and f give 0, 6 and 0 give 1.
  PixelScreen twoColour = FromPicture({"1.", ".."}, 1);
  PasteImage(twoColour, {0, 0}, image, PasteAction::kInvertedReplace);
  EXPECT_EQ(Picture(twoColour), (std::vector<std::string>{".1", "1."}));
}

// A paste that does not fit is refused whole instead of being clipped. A 3 x 2 image on a 6 x 5
// screen fits up to x 3 and y 3; at (4,0) it would need column 6.
TEST(PixelImage, PasteMustFitOnTheScreen) {
  PixelScreen source = FromPicture({"123", "456"});
  PixelImage image(100);
  CaptureImage(source, {0, 0}, {2, 1}, image);
  const Point places[] = {{4, 0}, {0, 4}, {-1, 0}, {0, -1}, {4, 3}};
  for (const Point at : places) {
    PixelScreen screen = BlankScreen(6, 5);
    EXPECT_EQ(FailureOf([&] { PasteImage(screen, at, image, PasteAction::kOr); }), 5);
    EXPECT_EQ(Picture(screen), Picture(BlankScreen(6, 5)));
  }
  PixelScreen screen = BlankScreen(6, 5);
  PasteImage(screen, {3, 3}, image, PasteAction::kOr);
  EXPECT_EQ(screen.lastPoint, (Point{3, 3}));
  EXPECT_EQ(FailureOf([&] { PasteImage(screen, {0, 0}, PixelImage(100), PasteAction::kOr); }), 5);
}

TEST(PixelImage, XorTwiceAndReplaceOneRowLowerLeaveNoTrace) {
  PixelScreen screen = FromPicture({
      "..........",
      ".77..7....",
      ".7.7.77...",
      "..........",
      "3.3.3.3.3.",
      "..........",
      "..........",
  });
  PixelImage name(100);
  CaptureImage(screen, {0, 0}, {9, 3}, name);
  const auto before = Picture(screen);
  // The image lands on rows 2 to 5, over part of its own original and the pixels in row 4. A
  // second xor with the same colours cancels the first, so the overlap does no harm.
  PasteImage(screen, {0, 2}, name, PasteAction::kXor);
  EXPECT_NE(Picture(screen), before);
  PasteImage(screen, {0, 2}, name, PasteAction::kXor);
  EXPECT_EQ(Picture(screen), before);

  // The image's first and last rows are blank, so each paste one row lower
  // covers what the one before left.
  PixelScreen moving = BlankScreen(10, 7);
  // y 3 is the last place where four rows fit in seven; the image's two rows with pixels then end
  // up on rows 4 and 5.
  for (int y = 0; y <= 3; ++y) PasteImage(moving, {0, y}, name, PasteAction::kReplace);
  EXPECT_EQ(Picture(moving), (std::vector<std::string>{
                                 "..........",
                                 "..........",
                                 "..........",
                                 "..........",
                                 ".77..7....",
                                 ".7.7.77...",
                                 "..........",
                             }));
}

}  // namespace
}  // namespace kegel

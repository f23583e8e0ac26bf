/*
 * Checks the scaler on pictures of a few pixels, small enough to work out the expected results by
 * hand. Prepare fixes the source and result sizes; Scale and the functions that map source spans
 * to result spans then rely on them. The first tests compare whole pictures, the last two the
 * partial updates: which rows and columns show a change, and whether a part scaled alone equals
 * the same part of the whole.
 */
#include "hosts/window/picture/sharp_scaler.h"

#include <gtest/gtest.h>

namespace kegel {
namespace {

using Pixels = std::vector<std::uint32_t>;

constexpr std::uint32_t kDark = 0x00000000;
constexpr std::uint32_t kLight = 0xFFFFFFFF;
// Fractions are cut off: 255 / 2 is 127.5 and gives 0x7F, and 255 * 5 / 8 is 159.4 and gives 0x9F.
constexpr std::uint32_t kHalf = 0x7F7F7F7F;         // half of each
constexpr std::uint32_t kMostlyLight = 0x9F9F9F9F;  // 5/8 light

// The pitch is counted in pixels, not bytes, and may exceed the width. The extra pixels of each
// row are filled with a marker beforehand, so a write past the row's width is noticed.
Pixels Scaled(const Pixels& source, int sourceWidth, int sourceHeight, int width, int height,
              int pitch) {
  SharpScaler scaler;
  scaler.Prepare(sourceWidth, sourceHeight, width, height);
  EXPECT_TRUE(scaler.PreparedFor(sourceWidth, sourceHeight, width, height));
  constexpr std::uint32_t kUntouched = 0x12345678;
  Pixels out(static_cast<std::size_t>(pitch * height), kUntouched);
  scaler.Scale(source.data(), out.data(), pitch);
  for (int y = 0; y < height; ++y) {
    for (int x = width; x < pitch; ++x) {
      EXPECT_EQ(out[static_cast<std::size_t>(y * pitch + x)], kUntouched) << "row padding";
    }
  }
  return out;
}

TEST(SharpScaler, EnlargesByWholeFactorsAndBlendsOnlyAtPixelEdges) {
  struct Case {
    const char* what;
    Pixels row;
    int width;
    Pixels expected;
  };
  // For 3.5 times, think of each pixel repeated three times and those 6 stretched linearly to 7:
  // the centre of result pixel 3 lies at 3.5 * 6 / 7 = 3, just where dark meets light, hence one
  // half. For 4/3 the whole factor is 1: pixel 1 has its centre at 1.5 * 3 / 4 = 1.125, which is
  // 5/8 of the way from the first source centre (0.5) to the second (1.5).
  const Case cases[] = {
      {"twice: nearest-neighbour only", {kDark, kLight}, 4, {kDark, kDark, kLight, kLight}},
      {"3.5 times: three, then one blended pixel at the edge",
       {kDark, kLight},
       7,
       {kDark, kDark, kDark, kHalf, kLight, kLight, kLight}},
      {"2.5 times", {kDark, kLight}, 5, {kDark, kDark, kHalf, kLight, kLight}},
      {"1.5 times: linear", {kDark, kLight}, 3, {kDark, kHalf, kLight}},
      {"4/3 times: linear with uneven weights",
       {kDark, kLight, kDark},
       4,
       {kDark, kMostlyLight, kMostlyLight, kDark}},
      {"halved", {kDark, kDark, kLight, kLight}, 2, {kDark, kLight}},
      {"one pixel wide", {kLight}, 5, {kLight, kLight, kLight, kLight, kLight}},
  };
  for (const Case& c : cases) {
    const int sourceWidth = static_cast<int>(c.row.size());
    EXPECT_EQ(Scaled(c.row, sourceWidth, 1, c.width, 1, c.width), c.expected) << c.what;
  }
}

TEST(SharpScaler, ScalesRowsLikeColumnsAndKeepsToTheOutputsRows) {
  // A 2 x 2 checkerboard to 7 x 3 (3.5 times across, 1.5 times down), into
  // rows 8 pixels apart.
  const Pixels source = {kDark, kLight, kLight, kDark};
  const Pixels out = Scaled(source, 2, 2, 7, 3, 8);
  const Pixels top = {kDark, kDark, kDark, kHalf, kLight, kLight, kLight};
  // The middle row is half of each source row, and these are opposites, so every pixel comes out
  // as half.
  const Pixels middle = {kHalf, kHalf, kHalf, kHalf, kHalf, kHalf, kHalf};
  const Pixels bottom = {kLight, kLight, kLight, kHalf, kDark, kDark, kDark};
  EXPECT_EQ(Pixels(out.begin(), out.begin() + 7), top);
  EXPECT_EQ(Pixels(out.begin() + 8, out.begin() + 15), middle);
  EXPECT_EQ(Pixels(out.begin() + 16, out.begin() + 23), bottom);
}

TEST(SharpScaler, MixesEveryChannelOnItsOwn) {
  // Each byte is 0xFF in one pixel and 0 in the other, so a carry from one channel into the next
  // would show in the blended pixel.
  const Pixels source = {0xFF00FF00, 0x00FF00FF};
  EXPECT_EQ(Scaled(source, 2, 1, 3, 1, 3), (Pixels{0xFF00FF00, 0x7F7F7F7F, 0x00FF00FF}));
}

TEST(SharpScaler, RescalesJustTheRowsThatShowAChangedSourceRow) {
  // Four rows to ten: 2.5 times, so the rows of the result blend two source
  // rows where they meet.
  const Pixels source = {kDark, kLight, kLight, kDark};
  SharpScaler scaler;
  scaler.Prepare(1, 4, 1, 10);
  // Spans exclude their end. Source row 1 covers 2.5 to 5 of the result, yet its span is {2, 6}:
  // row 2 is shared with source row 0, and row 5 still takes a little of it through the blend with
  // source row 2.
  struct Case {
    SharpScaler::Span changed;
    SharpScaler::Span rescaled;
  };
  const Case cases[] = {
      {{0, 1}, {0, 3}},  // rows 0 and 1 from source row 0, row 2 half of it
      {{1, 2}, {2, 6}},  {{3, 4}, {7, 10}}, {{1, 3}, {2, 8}},
      {{0, 4}, {0, 10}}, {{2, 2}, {0, 0}},  // nothing changed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scaler.RowsShowing(c.changed), c.rescaled) << c.changed.first << "-" << c.changed.end;
  }
}

TEST(SharpScaler, ScalesAnyRectangleOfTheResultExactlyAsTheWhole) {
  // A 5 x 4 source with every pixel different, to 13 x 10: 2.6 and 2.5
  // times, blending at every pixel edge both ways.
  Pixels source(20);
  for (std::size_t i = 0; i < source.size(); ++i) {
    // The largest product, 19 * 0x0B1D37, stays below 2^24, so the top byte remains 0xFF and all
    // 20 pixels differ.
    source[i] = 0xFF000000 | static_cast<std::uint32_t>(i * 0x0B1D37);
  }
  SharpScaler scaler;
  scaler.Prepare(5, 4, 13, 10);
  Pixels whole(130);
  scaler.Scale(source.data(), whole.data(), 13);
  EXPECT_EQ(scaler.ColumnsShowing({1, 2}), (SharpScaler::Span{2, 6}));
  struct Case {
    SharpScaler::Span rows;
    SharpScaler::Span columns;
  };
  // Full-width rows, one column at full height, a rectangle inside, and the last pixel alone.
  const Case cases[] = {
      {{4, 7}, {0, 13}}, {{0, 10}, {5, 6}}, {{3, 9}, {2, 11}}, {{9, 10}, {12, 13}}};
  for (const Case& c : cases) {
    const int width = c.columns.end - c.columns.first;
    Pixels part(static_cast<std::size_t>(width * (c.rows.end - c.rows.first)));
    // The source is passed whole, but the part is written from its own first element with its own
    // width as pitch. The comparison below therefore subtracts the rectangle's origin.
    scaler.Scale(source.data(), part.data(), width, c.rows, c.columns);
    for (int y = c.rows.first; y < c.rows.end; ++y) {
      for (int x = c.columns.first; x < c.columns.end; ++x) {
        EXPECT_EQ(part[static_cast<std::size_t>((y - c.rows.first) * width + x - c.columns.first)],
                  whole[static_cast<std::size_t>(y * 13 + x)])
            << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace kegel

#pragma once

#include <cstdint>
#include <vector>

namespace kegel {

// Scales an image sharply to any size: the result is that of enlarging it by
// whole factors with nearest-neighbour (the largest that still fit) and then
// smoothly, by linear interpolation, the rest of the way.  Pixel edges are
// blended over at most one pixel of the result, so the picture stays crisp
// at every window size.  Pixels are 0xAARRGGBB; the tables are made once per
// pair of sizes.  Any rectangle of the result can be scaled on its own, and
// gives exactly those pixels of the whole.
class SharpScaler {
 public:
  void Prepare(int sourceWidth, int sourceHeight, int width, int height);
  int Width() const { return static_cast<int>(columns_.size()); }
  int Height() const { return static_cast<int>(rows_.size()); }
  bool PreparedFor(int sourceWidth, int sourceHeight, int width, int height) const {
    return sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && width == Width() &&
           height == Height();
  }

  // Rows or columns [first, end).
  struct Span {
    int first = 0;
    int end = 0;
    bool Empty() const { return first >= end; }
    bool operator==(const Span&) const = default;
  };
  // The rows (columns) of the result that show something of the source's
  // `rows` (`columns`); empty when none do.
  Span RowsShowing(Span sourceRows) const;
  Span ColumnsShowing(Span sourceColumns) const;

  // Scales `source` (the prepared source size, rows packed) into `out`, whose
  // rows are `pitch` pixels apart.
  void Scale(const std::uint32_t* source, std::uint32_t* out, int pitch) const {
    Scale(source, out, pitch, {0, Height()}, {0, Width()});
  }
  // Scales only the result's `rows` x `columns`; `out` points at its first
  // pixel.
  void Scale(const std::uint32_t* source, std::uint32_t* out, int pitch, Span rows,
             Span columns) const;

 private:
  // One pixel of the result: source pixels `first` and `second`, mixed with
  // `weight` / 256 of the second.
  struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
    bool operator==(const Tap&) const = default;
  };
  static std::vector<Tap> Taps(int sourceSize, int size);
  // For every source pixel, the pixels of the result that show it.
  static std::vector<Span> Extents(const std::vector<Tap>& taps, int sourceSize);
  static Span Showing(const std::vector<Span>& extents, Span source);
  // Source row `row` scaled across `columns` into `out`.
  void ScaleAcross(const std::uint32_t* source, int row, Span columns, std::uint32_t* out) const;
  // Source row `row` scaled across `columns`: each is scaled once per Scale,
  // since the rows of the result use the source rows in order, at most two at
  // a time.
  const std::uint32_t* Across(const std::uint32_t* source, int row, Span columns) const;

  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<Span> columnExtents_;
  std::vector<Span> rowExtents_;
  // The weight of every channel byte of a row of the result, and whether any
  // pixel across or any row down mixes two.
  std::vector<std::uint16_t> columnWeights_;
  bool columnsBlend_ = false;
  bool rowsBlend_ = false;
  struct ScaledRow {
    int row = -1;
    std::vector<std::uint32_t> pixels;
  };
  mutable ScaledRow scaledRows_[2];
  mutable std::vector<std::uint32_t> firstPixels_;
  mutable std::vector<std::uint32_t> secondPixels_;
};

}  // namespace kegel

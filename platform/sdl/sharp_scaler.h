#pragma once

#include <cstdint>
#include <vector>

namespace kegel {

// Scales an image sharply to any size: the result is that of enlarging it by
// whole factors with nearest-neighbour (the largest that still fit) and then
// smoothly, by linear interpolation, the rest of the way.  Pixel edges are
// blended over at most one pixel of the result, so the picture stays crisp
// at every window size.  Pixels are 0xAARRGGBB; the tables are made once per
// pair of sizes.
class SharpScaler {
 public:
  void Prepare(int sourceWidth, int sourceHeight, int width, int height);
  int Width() const { return static_cast<int>(columns_.size()); }
  int Height() const { return static_cast<int>(rows_.size()); }
  bool PreparedFor(int sourceWidth, int sourceHeight, int width, int height) const {
    return sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && width == Width() &&
           height == Height();
  }

  // Scales `source` (the prepared source size, rows packed) into `out`, whose
  // rows are `pitch` pixels apart.
  void Scale(const std::uint32_t* source, std::uint32_t* out, int pitch) const {
    Scale(source, out, pitch, {0, Height()});
  }

  // Rows [first, end).
  struct Rows {
    int first = 0;
    int end = 0;
    bool operator==(const Rows&) const = default;
  };
  // The rows of the result that show something of the source's `rows`.
  Rows RowsShowing(Rows sourceRows) const;
  // Scales only the result's `rows`; `out` points at the first of them.
  void Scale(const std::uint32_t* source, std::uint32_t* out, int pitch, Rows rows) const;

 private:
  // One pixel of the result: source pixels `first` and `second`, mixed with
  // `weight` / 256 of the second.
  struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
    bool operator==(const Tap&) const = default;
  };
  // A source row scaled across, kept while the rows of the result use it.
  struct ScaledRow {
    int row = -1;
    std::vector<std::uint32_t> pixels;
  };
  static std::vector<Tap> Taps(int sourceSize, int size);
  // Source row `row` scaled across: each is scaled once per Scale, since the
  // rows of the result use the source rows in order, at most two at a time.
  const std::uint32_t* Across(const std::uint32_t* source, int row) const;

  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  mutable ScaledRow scaledRows_[2];
};

}  // namespace kegel

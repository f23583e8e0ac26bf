/*
 * Turns a pair of image sizes into tables of taps, one for each column and row of the result, and
 * then draws any rectangle from them. Prepare must run first for the sizes in use, since Scale,
 * RowsShowing and ColumnsShowing read its tables unchecked. Scale goes down the rows of the
 * result, has each source row it needs scaled across, and mixes two such rows where a tap calls
 * for it. The extents run the other way, from source pixels to the result's pixels that a change
 * to them touches.
 */
#include "hosts/window/picture/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kegel {
namespace {

// The weights of two mixed pixels add up to this, so a shift by 8 divides the sum again. The
// largest sum is 255 * 256 = 65280, which still fits 16 bits, and equal inputs come out unchanged.
constexpr std::uint32_t kWeightOne = 256;

// (1 - w) a + w b on every channel over two rows of `count` pixels, one channel byte at a time in
// 16-bit arithmetic (every sum fits), which compilers turn into vector
// instructions: 16 or 32 channels a step instead of two.  `weights` holds the
// weight of every channel byte of the row, or is null when one `weight`
// serves them all.
void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out,
             std::size_t count, std::uint32_t weight) {
  // __restrict promises that `out` overlaps neither input, so a caller must never mix a row in
  // place.
  const auto* __restrict a = reinterpret_cast<const std::uint8_t*>(upper);
  const auto* __restrict b = reinterpret_cast<const std::uint8_t*>(lower);
  auto* __restrict result = reinterpret_cast<std::uint8_t*>(out);
  const auto w = static_cast<std::uint16_t>(weight);
  const auto keep = static_cast<std::uint16_t>(kWeightOne - weight);
  for (std::size_t i = 0; i < count * sizeof(std::uint32_t); ++i) {
    const auto sum = static_cast<std::uint16_t>(a[i] * keep + b[i] * w);
    result[i] = static_cast<std::uint8_t>(sum >> 8);
  }
}

// Used across a row, where the weight changes from pixel to pixel; `weights` needs four entries
// for each pixel, one per channel byte.
void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out,
             std::size_t count, const std::uint16_t* weights) {
  const auto* __restrict a = reinterpret_cast<const std::uint8_t*>(upper);
  const auto* __restrict b = reinterpret_cast<const std::uint8_t*>(lower);
  const std::uint16_t* __restrict w = weights;
  auto* __restrict result = reinterpret_cast<std::uint8_t*>(out);
  for (std::size_t i = 0; i < count * sizeof(std::uint32_t); ++i) {
    const auto sum = static_cast<std::uint16_t>(a[i] * (kWeightOne - w[i]) + b[i] * w[i]);
    result[i] = static_cast<std::uint8_t>(sum >> 8);
  }
}

}  // namespace

// Maps each result pixel's centre into the enlarged image, takes the two enlarged pixels around it
// and divides by the factor to get source pixels. From 2 pixels to 5 the factor is 2 and the
// enlarged size 4: the centres fall at -0.1, 0.7, 1.5, 2.3 and 3.1, which gives source pixels 0,
// 0, half of each, 1, 1.
std::vector<SharpScaler::Tap> SharpScaler::Taps(int sourceSize, int size) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(size, 0)));
  if (sourceSize <= 0 || size <= 0) return taps;
  // When shrinking, the division gives 0 and the factor stays 1, so some source pixels may be in
  // no tap: from 4 pixels to 1 the centre is 1.5, which mixes pixels 1 and 2 only.
  const int factor = std::max(1, size / sourceSize);
  const int enlarged = sourceSize * factor;
  for (int i = 0; i < size; ++i) {
    // The centre of pixel i of the result, in pixels of the enlarged image.
    const double at = (i + 0.5) * enlarged / size - 0.5;
    const double below = std::floor(at);
    // The outermost centres can lie beyond the first or last enlarged pixel; clamping both
    // neighbours makes them the same edge pixel.
    const int first = std::clamp(static_cast<int>(below), 0, enlarged - 1);
    const int second = std::clamp(static_cast<int>(below) + 1, 0, enlarged - 1);
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = first / factor;
    tap.second = second / factor;
    // Two enlarged pixels copied from the same source pixel have one colour, so no mixing is
    // needed.
    tap.weight = tap.first == tap.second
                     ? 0
                     : static_cast<std::uint32_t>(std::lround((at - below) * kWeightOne));
    // A tap that ends up showing one pixel gets weight 0 and equal ends, also when rounding gave
    // the full 256. A weight other than 0 thus means a real mix with second = first + 1, which
    // Extents and the blend flags rely on.
    if (tap.weight == 0) tap.second = tap.first;
    if (tap.weight == kWeightOne) {
      tap.first = tap.second;
      tap.weight = 0;
    }
  }
  return taps;
}

void SharpScaler::Prepare(int sourceWidth, int sourceHeight, int width, int height) {
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  columns_ = Taps(sourceWidth, width);
  rows_ = Taps(sourceHeight, height);
  columnExtents_ = Extents(columns_, sourceWidth);
  rowExtents_ = Extents(rows_, sourceHeight);
  // Sized for the full width, so that any span of columns fits from index 0 on.
  for (ScaledRow& scaled : scaledRows_) scaled.pixels.assign(columns_.size(), 0);
  columnsBlend_ = false;
  rowsBlend_ =
      std::any_of(rows_.begin(), rows_.end(), [](const Tap& tap) { return tap.weight != 0; });
  columnWeights_.clear();
  for (const Tap& tap : columns_) {
    // Each weight is stored four times, once per channel byte, to line up with the bytes MixRows
    // walks over.
    columnWeights_.insert(columnWeights_.end(), sizeof(std::uint32_t),
                          static_cast<std::uint16_t>(tap.weight));
    columnsBlend_ = columnsBlend_ || tap.weight != 0;
  }
  firstPixels_.assign(columns_.size(), 0);
  secondPixels_.assign(columns_.size(), 0);
}

std::vector<SharpScaler::Span> SharpScaler::Extents(const std::vector<Tap>& taps, int sourceSize) {
  // Each extent starts empty, with the largest first and the smallest end, so the first note sets
  // both. A source pixel in no tap stays empty.
  std::vector<Span> extents(static_cast<std::size_t>(std::max(sourceSize, 0)),
                            Span{static_cast<int>(taps.size()), 0});
  auto note = [&](int source, int i) {
    Span& extent = extents[static_cast<std::size_t>(source)];
    extent.first = std::min(extent.first, i);
    extent.end = std::max(extent.end, i + 1);
  };
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    const Tap& tap = taps[static_cast<std::size_t>(i)];
    note(tap.first, i);
    if (tap.weight != 0) note(tap.second, i);
  }
  return extents;
}

// Joins the extents of the source pixels, cut to those that exist. With 2 pixels scaled to 5,
// source pixel 0 shows in [0, 3) and pixel 1 in [2, 5); both together give [0, 5). Empty extents
// do not widen the union, and an empty union comes back as {0, 0}.
SharpScaler::Span SharpScaler::Showing(const std::vector<Span>& extents, Span source) {
  Span shown{std::numeric_limits<int>::max(), 0};
  const int first = std::max(source.first, 0);
  const int end = std::min(source.end, static_cast<int>(extents.size()));
  for (int s = first; s < end; ++s) {
    const Span& extent = extents[static_cast<std::size_t>(s)];
    shown.first = std::min(shown.first, extent.first);
    shown.end = std::max(shown.end, extent.end);
  }
  return shown.Empty() ? Span{} : shown;
}

SharpScaler::Span SharpScaler::RowsShowing(Span sourceRows) const {
  return Showing(rowExtents_, sourceRows);
}

SharpScaler::Span SharpScaler::ColumnsShowing(Span sourceColumns) const {
  return Showing(columnExtents_, sourceColumns);
}

void SharpScaler::ScaleAcross(const std::uint32_t* source, int row, Span columns,
                              std::uint32_t* out) const {
  // Source rows are packed, so the source width is the step from row to row.
  const std::uint32_t* in = source + static_cast<std::ptrdiff_t>(row) * sourceWidth_;
  const Tap* taps = columns_.data() + columns.first;
  const auto count = static_cast<std::size_t>(columns.end - columns.first);
  if (!columnsBlend_) {
    // Nearest pixels only: every pixel is a copy of one source pixel.
    for (std::size_t x = 0; x < count; ++x) out[x] = in[taps[x].first];
    return;
  }
  // The pixels to mix are gathered first, so the mix runs on rows in order.
  for (std::size_t x = 0; x < count; ++x) {
    firstPixels_[x] = in[taps[x].first];
    secondPixels_[x] = in[taps[x].second];
  }
  // The gathered pixels and `out` start at index 0, but the weights are for the whole row, so they
  // are entered at the first column, four entries per pixel.
  MixRows(firstPixels_.data(), secondPixels_.data(), out, count,
          columnWeights_.data() + static_cast<std::size_t>(columns.first) * sizeof(std::uint32_t));
}

// The pointer stays good only until its slot is reused. The slot with the lower row number goes,
// so fetching a tap's second row never overwrites its first, as long as rows are asked for from
// the top down.
const std::uint32_t* SharpScaler::Across(const std::uint32_t* source, int row, Span columns) const {
  for (const ScaledRow& scaled : scaledRows_) {
    if (scaled.row == row) return scaled.pixels.data();
  }
  // The row further up is no longer needed.
  ScaledRow& scaled = scaledRows_[0].row < scaledRows_[1].row ? scaledRows_[0] : scaledRows_[1];
  scaled.row = row;
  ScaleAcross(source, row, columns, scaled.pixels.data());
  return scaled.pixels.data();
}

// Although const, this may write the mutable row buffers, so one scaler can serve only one call at
// a time.
void SharpScaler::Scale(const std::uint32_t* source, std::uint32_t* out, int pitch, Span rows,
                        Span columns) const {
  if (rows.Empty() || columns.Empty()) return;
  const auto width = static_cast<std::size_t>(columns.end - columns.first);
  if (!rowsBlend_) {
    // Nearest rows only: a source row is scaled across straight into the
    // first row of the result that shows it and copied from there.
    const std::uint32_t* shown = nullptr;
    int shownRow = -1;
    for (int y = rows.first; y < rows.end; ++y, out += pitch) {
      const int row = rows_[static_cast<std::size_t>(y)].first;
      if (row == shownRow) {
        std::memcpy(out, shown, width * sizeof(std::uint32_t));
      } else {
        ScaleAcross(source, row, columns, out);
        shown = out;
        shownRow = row;
      }
    }
    return;
  }
  // Kept rows belong to one source image and one span of columns. Marking them -1 makes this call
  // scale its own, and lets both slots lose to any real row when one is replaced.
  for (ScaledRow& scaled : scaledRows_) scaled.row = -1;
  for (int y = rows.first; y < rows.end; ++y) {
    const Tap& tap = rows_[static_cast<std::size_t>(y)];
    const std::uint32_t* upper = Across(source, tap.first, columns);
    // Without a mix the second row is not fetched, which saves scaling a row that may not be
    // needed.
    if (tap.weight == 0) {
      std::memcpy(out, upper, width * sizeof(std::uint32_t));
    } else {
      MixRows(upper, Across(source, tap.second, columns), out, width, tap.weight);
    }
    out += pitch;
  }
}

}  // namespace kegel

/*
 * Scales in two passes driven by one table of taps per axis. Prepare builds the tables and must
 * run before Scale, which walks the result rows, has Across stretch the source rows that a tap
 * names, and mixes them vertically. Even the const calls write the two stretched rows in
 * scaledRows_, so Scale calls on one object must not overlap.
 */
#include "platform/sdl/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kegel {
namespace {

constexpr std::uint32_t kWeightOne = 256;

// (1 - w) a + w b on all four channels, two at a time.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = kWeightOne - weight;
  // Red and blue lie 16 bits apart and each sum is at most 255 * 256 = 65280, so neither spills
  // into the other.
  const std::uint32_t redBlue =
      ((a & 0x00FF00FF) * keep + (b & 0x00FF00FF) * weight) >> 8 & 0x00FF00FF;
  const std::uint32_t alphaGreen =
      ((a >> 8 & 0x00FF00FF) * keep + (b >> 8 & 0x00FF00FF) * weight) & 0xFF00FF00;
  return redBlue | alphaGreen;
}

}  // namespace

std::vector<SharpScaler::Tap> SharpScaler::Taps(int sourceSize, int size) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(size, 0)));
  if (sourceSize <= 0 || size <= 0) return taps;
  // From 320 to 800 the factor is 2 and the enlarged size 640; when shrinking, the factor is 1.
  const int factor = std::max(1, size / sourceSize);
  const int enlarged = sourceSize * factor;
  for (int i = 0; i < size; ++i) {
    // The centre of pixel i of the result, in pixels of the enlarged image.
    const double at = (i + 0.5) * enlarged / size - 0.5;
    const double below = std::floor(at);
    const int first = std::clamp(static_cast<int>(below), 0, enlarged - 1);
    const int second = std::clamp(static_cast<int>(below) + 1, 0, enlarged - 1);
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = first / factor;
    tap.second = second / factor;
    // From 320 to 800, pixel 2 falls at 1.5, between enlarged pixels 1 and 2, which are source
    // pixels 0 and 1, so the weight is 128. Pixel 0 falls at -0.1 and both neighbours clamp to
    // source pixel 0, so nothing is mixed.
    tap.weight = tap.first == tap.second
                     ? 0
                     : static_cast<std::uint32_t>(std::lround((at - below) * kWeightOne));
    if (tap.weight == 0) tap.second = tap.first;
    // Rounding can reach the full 256; folding it into the second pixel keeps weight 0 as the sign
    // of a single-pixel tap.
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
  for (ScaledRow& scaled : scaledRows_) scaled.pixels.assign(columns_.size(), 0);
}

const std::uint32_t* SharpScaler::Across(const std::uint32_t* source, int row) const {
  for (const ScaledRow& scaled : scaledRows_) {
    if (scaled.row == row) return scaled.pixels.data();
  }
  // The row further up is no longer needed.
  ScaledRow& scaled = scaledRows_[0].row < scaledRows_[1].row ? scaledRows_[0] : scaledRows_[1];
  scaled.row = row;
  const std::uint32_t* in = source + static_cast<std::ptrdiff_t>(row) * sourceWidth_;
  std::uint32_t* out = scaled.pixels.data();
  for (const Tap& tap : columns_) {
    const std::uint32_t first = in[tap.first];
    *out++ = tap.weight == 0 ? first : Mix(first, in[tap.second], tap.weight);
  }
  return scaled.pixels.data();
}

SharpScaler::Rows SharpScaler::RowsShowing(Rows sourceRows) const {
  Rows rows{Height(), 0};
  for (int y = 0; y < Height(); ++y) {
    const Tap& tap = rows_[static_cast<std::size_t>(y)];
    const bool shows =
        (tap.first >= sourceRows.first && tap.first < sourceRows.end) ||
        (tap.weight != 0 && tap.second >= sourceRows.first && tap.second < sourceRows.end);
    if (!shows) continue;
    rows.first = std::min(rows.first, y);
    rows.end = y + 1;
  }
  return rows.first < rows.end ? rows : Rows{};
}

void SharpScaler::Scale(const std::uint32_t* source, std::uint32_t* out, int pitch,
                        Rows rows) const {
  // The source pixels may have changed since the last call, so no row stretched then may be
  // reused.
  for (ScaledRow& scaled : scaledRows_) scaled.row = -1;
  const std::size_t width = columns_.size();
  for (int y = rows.first; y < rows.end; ++y) {
    const Tap& tap = rows_[static_cast<std::size_t>(y)];
    const std::uint32_t* upper = Across(source, tap.first);
    if (tap.weight == 0) {
      std::memcpy(out, upper, width * sizeof(std::uint32_t));
    } else {
      // This cannot overwrite `upper`: a weighted tap has second above first, so a row not yet
      // held replaces the lower one in the other buffer.
      const std::uint32_t* lower = Across(source, tap.second);
      for (std::size_t x = 0; x < width; ++x) out[x] = Mix(upper[x], lower[x], tap.weight);
    }
    out += pitch;
  }
}

}  // namespace kegel

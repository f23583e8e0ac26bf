#pragma once

#include <cstdint>

namespace kegel {

// A code page 437 character set as bitmaps: for every code, `height` rows of
// `width` pixels; bit x of a row (bit 0 the leftmost pixel) is set where the
// character has ink.
struct GlyphSet {
  int width;
  int height;
  const std::uint16_t* rows;  // 256 * height rows

  std::uint16_t Row(std::uint8_t code, int y) const { return rows[code * height + y]; }
};

// The four sets, rasterised at build time from the PC fonts.
const GlyphSet& Glyphs9x16();  // colour text screen
const GlyphSet& Glyphs8x16();  // text on the 640 x 480 screen
const GlyphSet& Glyphs9x14();  // monochrome text and the 720 x 348 screen
const GlyphSet& Glyphs8x8();   // the 640 x 200 screen

}  // namespace kegel

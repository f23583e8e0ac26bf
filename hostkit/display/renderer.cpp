#include "hostkit/display/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "pc/screen/glyphs.h"
#include "pc/screen/video.h"

namespace kegel {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// How one attribute byte looks at the moment: the colours of ink and paper,
// whether the character's ink shows (not in the hidden phase of a blinking
// cell) and whether the cell is underlined.
struct CellLook {
  std::uint32_t ink = kBlack;
  std::uint32_t paper = kBlack;
  bool glyph = true;
  bool underline = false;
};
using LookTable = std::array<CellLook, 256>;
using ColourTable = std::array<std::uint32_t, 16>;

// A glyph without ink, for cells whose character is hidden.
constexpr std::array<std::uint16_t, 16> kNoInk{};

// Colour text: foreground bits 0-3 and background bits 4-6 through the colour
// table; bit 7 blinks the character, the background always shows.
void ColourLooks(const ColourTable& colours, bool blinkVisible, LookTable& looks) {
  for (int attr = 0; attr < 256; ++attr) {
    CellLook& look = looks[static_cast<std::size_t>(attr)];
    look.ink = colours[static_cast<std::size_t>(attr & 15)];
    look.paper = colours[static_cast<std::size_t>((attr >> 4) & 7)];
    look.glyph = (attr & 0x80) == 0 || blinkVisible;
    look.underline = false;
  }
}

// Monochrome text in the looks of MonochromeLookOf; bit 7 blinks: in the
// hidden phase the ink and the underline vanish and the cell shows its
// background alone.
void MonochromeLooks(const PhosphorShades& shades, bool blinkVisible, LookTable& looks) {
  for (int attr = 0; attr < 256; ++attr) {
    CellLook& look = looks[static_cast<std::size_t>(attr)];
    const MonochromeLook shown = MonochromeLookOf(static_cast<std::uint8_t>(attr), shades);
    look.glyph = (attr & 0x80) == 0 || blinkVisible;
    look.underline = shown.underline && look.glyph;
    look.ink = shown.ink;
    look.paper = shown.paper;
  }
}

ColourTable PaletteColours(const std::array<std::uint8_t, 16>& palette) {
  ColourTable colours;
  std::transform(palette.begin(), palette.end(), colours.begin(), PaletteColour);
  return colours;
}

// For every four-bit slice of a glyph row, the lanes of its four pixels: all
// ones where the pixel has ink.
struct alignas(16) NibbleMask {
  std::uint32_t lane[4];
};
constexpr std::array<NibbleMask, 16> kNibbleMasks = [] {
  std::array<NibbleMask, 16> masks{};
  for (unsigned nibble = 0; nibble < 16; ++nibble) {
    for (unsigned x = 0; x < 4; ++x) masks[nibble].lane[x] = ((nibble >> x) & 1u) != 0 ? ~0u : 0u;
  }
  return masks;
}();

// Four pixels: ink where the nibble has a bit, paper elsewhere.  The mask is
// copied before the stores so the compiler, free of aliasing worries, turns it
// into one vector and, xor and store.
inline void BlitNibble(std::uint32_t* out, unsigned nibble, std::uint32_t paper,
                       std::uint32_t difference) {
  const NibbleMask mask = kNibbleMasks[nibble];
  std::uint32_t pixels[4];
  for (int x = 0; x < 4; ++x) pixels[x] = paper ^ (difference & mask.lane[x]);
  std::memcpy(out, pixels, sizeof pixels);
}

// One row of a cell: ink where `bits` has a bit (bit 0 the leftmost pixel),
// paper elsewhere.
template <int Width>
inline void BlitRow(std::uint32_t* out, unsigned bits, std::uint32_t ink, std::uint32_t paper) {
  static_assert(Width == 8 || Width == 9);
  const std::uint32_t difference = ink ^ paper;
  BlitNibble(out, bits & 15u, paper, difference);
  BlitNibble(out + 4, (bits >> 4) & 15u, paper, difference);
  if constexpr (Width == 9) out[8] = paper ^ (difference & (0u - ((bits >> 8) & 1u)));
}

// The 25 x 80 cells, written row by row of pixels so the image fills in order.
template <int Width>
void DrawCells(const VideoFrame& frame, const GlyphSet& font, const LookTable& looks,
               RgbImage& out) {
  struct Prepared {
    const std::uint16_t* rows;
    std::uint32_t ink;
    std::uint32_t paper;
    unsigned underline;
  };
  constexpr unsigned kFullRow = (1u << Width) - 1;
  const int height = font.height;
  std::array<Prepared, kTextColumns> line;
  std::uint32_t* pixel = out.pixels.data();
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const Cell& cell = frame.CellAt(row + 1, column + 1);
      const CellLook& look = looks[cell.attr];
      line[static_cast<std::size_t>(column)] = {
          look.glyph ? font.rows + cell.ch * height : kNoInk.data(), look.ink, look.paper,
          look.underline ? kFullRow : 0u};
    }
    for (int y = 0; y < height; ++y) {
      // The underline takes the cell's bottom row, below the descenders.
      const bool underlineRow = y == height - 1;
      for (const Prepared& cell : line) {
        const unsigned bits = cell.rows[y] | (underlineRow ? cell.underline : 0u);
        BlitRow<Width>(pixel, bits, cell.ink, cell.paper);
        pixel += Width;
      }
    }
  }
}

// The text cursor: the bottom two pixel rows of its cell in the cell's ink.
void DrawCursor(const VideoFrame& frame, const GlyphSet& font, const LookTable& looks,
                RgbImage& out) {
  if (frame.cursorRow < 1 || frame.cursorRow > kTextRows || frame.cursorColumn < 1 ||
      frame.cursorColumn > kTextColumns) {
    return;
  }
  const Cell& cell = frame.CellAt(frame.cursorRow, frame.cursorColumn);
  const std::uint32_t ink = looks[cell.attr].ink;
  const int left = (frame.cursorColumn - 1) * font.width;
  const int bottom = frame.cursorRow * font.height;
  for (int y = bottom - 2; y < bottom; ++y) {
    std::uint32_t* start = out.pixels.data() + static_cast<std::ptrdiff_t>(y) * out.width + left;
    std::fill(start, start + font.width, ink);
  }
}

const GlyphSet& TextFont(Adapter adapter) {
  switch (adapter) {
    case Adapter::kHercules:
      return Glyphs9x14();
    case Adapter::kCga:
      return Glyphs8x8();
    case Adapter::kVga:
      break;
  }
  return Glyphs9x16();
}

void RenderText(const VideoFrame& frame, bool blinkVisible, RgbImage& out) {
  LookTable looks;
  switch (frame.adapter) {
    case Adapter::kVga:
      ColourLooks(PaletteColours(frame.palette), blinkVisible, looks);
      break;
    case Adapter::kCga:
      // The colour adapter has no palette: its sixteen colours are fixed.
      ColourLooks(PaletteColours(kStandardPalette), blinkVisible, looks);
      break;
    case Adapter::kHercules:
      MonochromeLooks(ShadesOf(frame.phosphor), blinkVisible, looks);
      break;
  }
  const GlyphSet& font = TextFont(frame.adapter);
  out.width = font.width * kTextColumns;
  out.height = font.height * kTextRows;
  out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
  if (font.width == 9) {
    DrawCells<9>(frame, font, looks, out);
  } else {
    DrawCells<8>(frame, font, looks, out);
  }
  if (frame.cursorShown && blinkVisible) DrawCursor(frame, font, looks, out);
}

// Colours of two pixels at once: entry a | b << 4 holds colours a and b.
using ColourPairs = std::array<std::array<std::uint32_t, 2>, 256>;

ColourPairs PairsOf(const ColourTable& colours) {
  ColourPairs pairs;
  for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = {colours[i & 15], colours[i >> 4]};
  return pairs;
}

// `count` colour numbers into pixels, two at a time.
void ColourRun(const std::uint8_t* in, std::uint32_t* out, std::size_t count,
               const ColourPairs& pairs) {
  std::size_t i = 0;
  for (; i + 1 < count; i += 2) {
    const auto& pair = pairs[(in[i] & 15u) | (in[i + 1] & 15u) << 4];
    std::memcpy(out + i, pair.data(), sizeof pair);
  }
  if (i < count) out[i] = pairs[in[i] & 15u][0];
}

// The graphics modes: every pixel's colour number through the colour table.
void RenderPixels(const VideoFrame& frame, const ColourTable& colours, RgbImage& out) {
  out.width = frame.width;
  out.height = frame.height;
  out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
  ColourRun(frame.pixels.data(), out.pixels.data(),
            std::min(out.pixels.size(), frame.pixels.size()), PairsOf(colours));
}

// The two-colour screen: colour 1 in the phosphor colour on the monochrome
// display, white on the colour adapters (the palette plays no part).
ColourTable TwoColours(const VideoFrame& frame) {
  const std::uint32_t ink =
      frame.adapter == Adapter::kHercules ? ShadesOf(frame.phosphor).normal : kWhite;
  ColourTable colours;
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = (i & 1) != 0 ? ink : kBlack;
  return colours;
}

}  // namespace

PhosphorShades ShadesOf(Phosphor phosphor) {
  switch (phosphor) {
    case Phosphor::kAmber:
      return {kPhosphorDark, 0xFFD88A00, 0xFFFFC850};
    case Phosphor::kWhite:
      return {kPhosphorDark, 0xFFB4B4B4, 0xFFFFFFFF};
    case Phosphor::kPaperWhite:
      // The bluish white of a page-white screen.
      return {kPhosphorDark, 0xFFC0C8D0, 0xFFF4F8FF};
    case Phosphor::kGreen:
      break;
  }
  return {};
}

MonochromeLook MonochromeLookOf(std::uint8_t attr, const PhosphorShades& shades) {
  const int foreground = attr & 7;
  const bool bright = (attr & 8) != 0;
  const bool lit = ((attr >> 4) & 7) == 7;
  MonochromeLook look;
  look.underline = foreground == 1 && !lit;
  if (foreground == 0 && lit) {
    look.ink = shades.dark;
    look.paper = shades.normal;
  } else {
    look.ink = foreground == 0 ? shades.dark : bright ? shades.bright : shades.normal;
    look.paper = shades.dark;
  }
  return look;
}

std::uint32_t PaletteColour(std::uint8_t value) {
  auto channel = [value](int twoThirdsBit, int oneThirdBit) {
    return ((value >> twoThirdsBit) & 1u) * 0xAAu + ((value >> oneThirdBit) & 1u) * 0x55u;
  };
  return 0xFF000000u | channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

std::array<std::uint32_t, 16> PixelColours(const VideoFrame& frame) {
  return frame.mode == screen_mode::kSixteenColour ? PaletteColours(frame.palette)
                                                   : TwoColours(frame);
}

void RenderFrame(const VideoFrame& frame, bool blinkVisible, RgbImage& out) {
  if (frame.mode == screen_mode::kText) {
    RenderText(frame, blinkVisible, out);
  } else {
    RenderPixels(frame, PixelColours(frame), out);
  }
}

void RenderPixelArea(const VideoFrame& frame, int left, int top, int width, int height,
                     RgbImage& out) {
  const ColourPairs pairs = PairsOf(PixelColours(frame));
  for (int y = top; y < top + height; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                           static_cast<std::size_t>(left);
    ColourRun(frame.pixels.data() + at, out.pixels.data() + at, static_cast<std::size_t>(width),
              pairs);
  }
}

std::uint32_t BorderColour(const VideoFrame& frame) {
  switch (frame.adapter) {
    case Adapter::kHercules:
      return ShadesOf(frame.phosphor).dark;
    case Adapter::kCga:
      return PaletteColour(kStandardPalette[static_cast<std::size_t>(frame.border & 15)]);
    case Adapter::kVga:
      break;
  }
  return PaletteColour(frame.borderValue);
}

}  // namespace kegel

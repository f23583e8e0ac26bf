#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/screen/video_frame.h"

namespace kegel {

// Pixels as a player sees them, 0xFFRRGGBB, row-major.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The colour a 6-bit palette value shows (EGA bit order: bits 0-2 blue, green
// and red at two thirds, bits 3-5 at one third).
std::uint32_t PaletteColour(std::uint8_t value);

// The three shades of the monochrome display's green phosphor, the standard
// one.
inline constexpr std::uint32_t kPhosphorDark = 0xFF000000;
inline constexpr std::uint32_t kPhosphorNormal = 0xFF2CC450;
inline constexpr std::uint32_t kPhosphorBright = 0xFFA8FFB8;

// The shades of one phosphor: unlit, normal and bright.
struct PhosphorShades {
  std::uint32_t dark = kPhosphorDark;
  std::uint32_t normal = kPhosphorNormal;
  std::uint32_t bright = kPhosphorBright;
};
PhosphorShades ShadesOf(Phosphor phosphor);

// How the monochrome display shows a text cell's attribute, its blink aside:
// background 7 with foreground 0 or 8 is reverse video (dark ink on a normal
// lit cell); every other background is dark; foreground 0 or 8 on a dark
// background is dark ink (invisible); foreground 1 or 9 on a dark background
// is underlined; every other foreground is normal ink, bright with bit 3.
struct MonochromeLook {
  std::uint32_t ink = kPhosphorDark;
  std::uint32_t paper = kPhosphorDark;
  bool underline = false;
};
MonochromeLook MonochromeLookOf(std::uint8_t attr, const PhosphorShades& shades);

// Turns a frame into pixels at the screen's own size: text mode 720 x 400 (or
// 720 x 350 monochrome, 640 x 200 on cga), the graphics modes at their pixel
// size.  Blinking characters, and the text cursor of the text mode, show only
// when `blinkVisible`.
void RenderFrame(const VideoFrame& frame, bool blinkVisible, RgbImage& out);

// The colours that the sixteen colour numbers of a graphics-mode frame show.
std::array<std::uint32_t, 16> PixelColours(const VideoFrame& frame);

// Renders only the `width` x `height` pixels from (`left`, `top`) of a
// graphics-mode frame into `out`, which holds a picture of the frame's size
// rendered in the same colours: they become what RenderFrame gives there.
void RenderPixelArea(const VideoFrame& frame, int left, int top, int width, int height,
                     RgbImage& out);

// The colour of the border around the screen.
std::uint32_t BorderColour(const VideoFrame& frame);

}  // namespace kegel

#pragma once

#include <filesystem>
#include <string>

#include "hostkit/display/renderer.h"
#include "os/result.h"

namespace kegel {

// The shape of one pixel as a PNG records it (its pHYs chunk): `xPerUnit`
// pixels side by side are as wide as `yPerUnit` pixels stacked are high.
struct PixelAspect {
  unsigned xPerUnit = 1;
  unsigned yPerUnit = 1;
  bool operator==(const PixelAspect&) const = default;
};

// The shape of a screen's pixels when the whole screen is seen at 4:3, as on
// the monitor: 720 x 400 pixels are narrower than high, 640 x 480 square.
PixelAspect ScreenPixelAspect(int width, int height);

// Writes `image` as an 8-bit RGB PNG file at `path` whose pixels have the
// shape `aspect`.  On failure no file is left behind.
Result<void> WritePng(const std::filesystem::path& path, const RgbImage& image,
                      PixelAspect aspect = {});

// Reads a PNG file as opaque 0xFFRRGGBB pixels.
Result<RgbImage> ReadPng(const std::filesystem::path& path);

}  // namespace kegel

#pragma once

#include <filesystem>
#include <string>

#include "platform/renderer.h"
#include "platform/result.h"

namespace kegel {

// Writes `image` as an 8-bit RGB PNG file at `path`.  On failure no file is
// left behind.
Result<void> WritePng(const std::filesystem::path& path, const RgbImage& image);

}  // namespace kegel

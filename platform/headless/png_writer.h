#pragma once

#include <filesystem>
#include <string>

#include "platform/renderer.h"

namespace kegel {

// Writes `image` as an 8-bit RGB PNG file.  On failure no file is left behind
// and `reason` says why.
bool WritePng(const RgbImage& image, const std::filesystem::path& path, std::string& reason);

}  // namespace kegel

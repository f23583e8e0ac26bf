#include "platform/headless/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace kegel {

bool WritePng(const RgbImage& image, const std::filesystem::path& path, std::string& reason) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (std::uint32_t pixel : image.pixels) {
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<std::uint8_t>(pixel));
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    reason = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  const bool encoded = png_image_write_to_stdio(&png, file, 0, rgb.data(), 0, nullptr) != 0;
  if (!encoded) reason = "cannot write " + path.string() + ": " + png.message;
  png_image_free(&png);
  const bool closed = std::fclose(file) == 0;
  if (encoded && !closed) reason = "cannot write " + path.string() + ": " + std::strerror(errno);
  if (encoded && closed) return true;
  // A half-written picture is worse than none.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return false;
}

}  // namespace kegel

/*
 * Writes an image as an RGB PNG file through libpng's simplified interface, and removes the file
 * again when encoding or closing fails.
 */
#include "platform/headless/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace kegel {

Result<void> WritePng(const std::filesystem::path& path, const RgbImage& image) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (std::uint32_t pixel : image.pixels) {
    // Pixels hold red, green and blue from bit 23 down, so 0xff8000 becomes the bytes ff, 80, 00;
    // anything above bit 23 is dropped.
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<std::uint8_t>(pixel));
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Error{"cannot write " + path.string() + ": " + std::strerror(errno)};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // A row stride of 0 means rows packed without gaps, so pixels must hold width times height
  // entries.
  const bool encoded = png_image_write_to_stdio(&png, file, 0, rgb.data(), 0, nullptr) != 0;
  const std::string why = encoded ? "" : png.message;
  png_image_free(&png);
  // Buffered bytes may be written out only here, so a failed close counts as a failed write.
  const bool closed = std::fclose(file) == 0;
  if (encoded && closed) return {};
  const std::string reason = encoded ? std::strerror(errno) : why;
  // A half-written picture is worse than none.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return Error{"cannot write " + path.string() + ": " + reason};
}

}  // namespace kegel

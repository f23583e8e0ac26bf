#include "hostkit/image/png_writer.h"

#include <png.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <system_error>
#include <vector>

namespace kegel {
namespace {

// libpng reports errors by a long jump to the setjmp of the writing code; the
// message is kept for the reason.
void OnPngError(png_structp png, png_const_charp message) {
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  *reason = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Everything after the setjmp lives outside the function that calls it, so a
// long jump out of libpng leaves no C++ object half-destroyed.
bool Encode(std::FILE* file, const RgbImage& image, const std::vector<png_bytep>& rows,
            PixelAspect aspect, std::string& message) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  if (png == nullptr) {
    message = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    if (message.empty()) message = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, aspect.xPerUnit, aspect.yPerUnit, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

PixelAspect ScreenPixelAspect(int width, int height) {
  // Across the 4 units of width go `width` pixels, down the 3 of height
  // `height` pixels.
  const unsigned x = static_cast<unsigned>(3 * width);
  const unsigned y = static_cast<unsigned>(4 * height);
  const unsigned common = std::gcd(x, y);
  if (common == 0) return {};
  return {x / common, y / common};
}

Result<void> WritePng(const std::filesystem::path& path, const RgbImage& image,
                      PixelAspect aspect) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (std::uint32_t pixel : image.pixels) {
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<std::uint8_t>(pixel));
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = rgb.data() + y * static_cast<std::size_t>(image.width) * 3;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Error{"cannot write " + path.string() + ": " + std::strerror(errno)};
  std::string message;
  const bool encoded = Encode(file, image, rows, aspect, message);
  const bool closed = std::fclose(file) == 0;
  if (encoded && closed) return {};
  const std::string reason = encoded ? std::strerror(errno) : message;
  // A half-written picture is worse than none.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return Error{"cannot write " + path.string() + ": " + reason};
}

Result<RgbImage> ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    return Error{path.string() + ": " + png.message};
  }
  png.format = PNG_FORMAT_BGRA;
  RgbImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
  static_assert(std::endian::native == std::endian::little);
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
    return Error{path.string() + ": " + png.message};
  }
  for (std::uint32_t& pixel : image.pixels) pixel |= 0xFF000000u;
  return image;
}

}  // namespace kegel

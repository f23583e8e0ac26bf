// Compares a screenshot of the game's window with the headless program's
// picture of the same screen: finds where the picture lies in the window (the
// window's own layout rules), requires it to be shown at a whole factor, and
// checks every screen pixel against the middle of its block in the window.
// Exit status 0 when all match, 1 when they differ, 2 when an image cannot be
// read.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/sdl/display_layout.h"

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  std::uint32_t At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           3;
    return std::uint32_t{rgb[at]} << 16 | std::uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
  }
};

std::optional<Image> Read(const char* path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path) == 0) {
    std::fprintf(stderr, "%s: %s\n", path, png.message);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGB;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
    std::fprintf(stderr, "%s: %s\n", path, png.message);
    return std::nullopt;
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compare_screens WINDOW.png SCREEN.png\n");
    return 2;
  }
  const auto window = Read(argv[1]);
  const auto screen = Read(argv[2]);
  if (!window || !screen) return 2;
  const kegel::DisplayLayout layout =
      kegel::LayOutDisplay(window->width, window->height, screen->width, screen->height);
  const kegel::Rect& picture = layout.picture;
  std::printf("window %dx%d, screen %dx%d shown at %d,%d as %dx%d\n", window->width, window->height,
              screen->width, screen->height, picture.x, picture.y, picture.width, picture.height);
  const int factor = layout.WholeFactor(screen->width, screen->height);
  if (factor == 0) {
    std::printf("the screen is not shown at a whole factor in this window\n");
    return 1;
  }
  long differing = 0;
  for (int y = 0; y < screen->height; ++y) {
    for (int x = 0; x < screen->width; ++x) {
      const std::uint32_t expected = screen->At(x, y);
      const std::uint32_t shown =
          window->At(picture.x + x * factor + factor / 2, picture.y + y * factor + factor / 2);
      if (shown == expected) continue;
      if (differing < 5) {
        std::printf("pixel %d,%d: window %06x, screen %06x\n", x, y, shown, expected);
      }
      ++differing;
    }
  }
  std::printf("%ld of %d pixels differ\n", differing, screen->width * screen->height);
  return differing == 0 ? 0 : 1;
}

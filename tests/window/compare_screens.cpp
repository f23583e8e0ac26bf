// Compares a screenshot of the game's window with the headless program's
// picture of the same screen: finds where the picture lies in the window (the
// window's own layout rules) and checks the screen's pixels there.  Shown at
// a whole factor, every screen pixel must match the middle of its block;
// otherwise (the last bit of the scaling is smooth) every pixel whose
// neighbours share its colour must match the middle of its place, and those
// must be most of the screen.  With --equal the two images must be the same
// size and pixel for pixel the same; with --screenshot the first must be the
// second as a screenshot shows it: at 4:3, its pixels scaled sharply.
// Exit status 0 when all match, 1 when they differ, 2 when an image cannot be
// read.
#include <cstdio>
#include <cstring>
#include <optional>

#include "hostkit/display/display_layout.h"
#include "hostkit/image/png_writer.h"
#include "hosts/window/picture/screenshot.h"

namespace {

using kegel::RgbImage;

std::optional<RgbImage> Read(const char* path) {
  auto image = kegel::ReadPng(path);
  if (!image) {
    std::fprintf(stderr, "%s\n", image.Why().c_str());
    return std::nullopt;
  }
  return std::move(*image);
}

bool Uniform(const RgbImage& screen, int x, int y) {
  const std::uint32_t colour = screen.At(x, y);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx;
      const int ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= screen.width || ny >= screen.height) continue;
      if (screen.At(nx, ny) != colour) return false;
    }
  }
  return true;
}

struct Tally {
  long checked = 0;
  long differing = 0;

  void Check(int x, int y, std::uint32_t shown, std::uint32_t expected) {
    ++checked;
    if ((shown & 0xFFFFFF) == (expected & 0xFFFFFF)) return;
    if (differing < 5) {
      std::printf("pixel %d,%d: window %06x, screen %06x\n", x, y, shown & 0xFFFFFF,
                  expected & 0xFFFFFF);
    }
    ++differing;
  }
};

int Equal(const RgbImage& first, const RgbImage& second) {
  if (first.width != second.width || first.height != second.height) {
    std::printf("sizes differ: %dx%d and %dx%d\n", first.width, first.height, second.width,
                second.height);
    return 1;
  }
  Tally tally;
  for (int y = 0; y < first.height; ++y) {
    for (int x = 0; x < first.width; ++x) tally.Check(x, y, first.At(x, y), second.At(x, y));
  }
  std::printf("%ld of %ld pixels differ\n", tally.differing, tally.checked);
  return tally.differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool equal = argc == 4 && std::strcmp(argv[1], "--equal") == 0;
  const bool screenshot = argc == 4 && std::strcmp(argv[1], "--screenshot") == 0;
  if (argc != 3 && !equal && !screenshot) {
    std::fprintf(stderr, "usage: compare_screens [--equal | --screenshot] WINDOW.png SCREEN.png\n");
    return 2;
  }
  const auto window = Read(argv[argc - 2]);
  const auto screen = Read(argv[argc - 1]);
  if (!window || !screen) return 2;
  if (equal) return Equal(*window, *screen);
  if (screenshot) return Equal(*window, AsScreenshot(*screen));
  const kegel::DisplayLayout layout =
      kegel::LayOutDisplay(window->width, window->height, screen->width, screen->height);
  const kegel::Rect& picture = layout.picture;
  std::printf("window %dx%d, screen %dx%d shown at %d,%d as %dx%d\n", window->width, window->height,
              screen->width, screen->height, picture.x, picture.y, picture.width, picture.height);
  const int factor = layout.WholeFactor(screen->width, screen->height);
  Tally tally;
  for (int y = 0; y < screen->height; ++y) {
    for (int x = 0; x < screen->width; ++x) {
      if (factor == 0 && !Uniform(*screen, x, y)) continue;
      const int shownX = factor != 0
                             ? picture.x + x * factor + factor / 2
                             : picture.x + (2 * x + 1) * picture.width / (2 * screen->width);
      const int shownY = factor != 0
                             ? picture.y + y * factor + factor / 2
                             : picture.y + (2 * y + 1) * picture.height / (2 * screen->height);
      tally.Check(x, y, window->At(shownX, shownY), screen->At(x, y));
    }
  }
  const long all = static_cast<long>(screen->width) * screen->height;
  std::printf("%ld of %ld pixels checked, %ld differ\n", tally.checked, all, tally.differing);
  if (tally.checked * 2 < all) {
    std::printf("too few pixels could be checked\n");
    return 1;
  }
  return tally.differing == 0 ? 0 : 1;
}

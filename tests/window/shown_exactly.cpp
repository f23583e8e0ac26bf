// Checks that a screenshot of the game's window shows a screen exactly as the
// window shows it: the headless program's picture of the screen, scaled as
// the window scales it, every pixel; around it a border of one colour; and
// black around that.  Whatever an earlier picture left behind shows up as a
// difference, at any window size.
// Exit status 0 when the window shows the screen exactly, 1 when it does not,
// 2 when an image cannot be read.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "hostkit/display/display_layout.h"
#include "hostkit/image/png_writer.h"
#include "hosts/window/picture/sharp_scaler.h"

namespace {

// Counts the pixels that differ from what they should be, telling the first
// few.
struct Tally {
  long differing = 0;

  void Check(const char* where, int x, int y, std::uint32_t shown, std::uint32_t expected) {
    shown &= 0x00FFFFFF;
    expected &= 0x00FFFFFF;
    if (shown == expected) return;
    if (differing < 5) {
      std::printf("%s pixel %d,%d: window %06x, expected %06x\n", where, x, y, shown, expected);
    }
    ++differing;
  }
};

bool Inside(const kegel::Rect& rect, int x, int y) {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shown_exactly WINDOW.png SCREEN.png\n");
    return 2;
  }
  const auto window = kegel::ReadPng(argv[1]);
  const auto screen = kegel::ReadPng(argv[2]);
  for (const auto* image : {&window, &screen}) {
    if (!*image) {
      std::fprintf(stderr, "%s\n", image->Why().c_str());
      return 2;
    }
  }
  const kegel::DisplayLayout layout =
      kegel::LayOutDisplay(window->width, window->height, screen->width, screen->height);
  const kegel::Rect& picture = layout.picture;
  std::printf("window %dx%d, screen %dx%d shown at %d,%d as %dx%d\n", window->width, window->height,
              screen->width, screen->height, picture.x, picture.y, picture.width, picture.height);
  kegel::SharpScaler scaler;
  scaler.Prepare(screen->width, screen->height, picture.width, picture.height);
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(picture.width) *
                                    static_cast<std::size_t>(picture.height));
  scaler.Scale(screen->pixels.data(), scaled.data(), picture.width);
  // The border's colour is whatever its first pixel shows; all of it must
  // show the same.
  const std::uint32_t border = window->At(layout.border.x, layout.border.y);
  Tally tally;
  for (int y = 0; y < window->height; ++y) {
    for (int x = 0; x < window->width; ++x) {
      const std::uint32_t shown = window->At(x, y);
      if (Inside(picture, x, y)) {
        const std::size_t at =
            static_cast<std::size_t>(y - picture.y) * static_cast<std::size_t>(picture.width) +
            static_cast<std::size_t>(x - picture.x);
        tally.Check("picture", x, y, shown, scaled[at]);
      } else if (Inside(layout.border, x, y)) {
        tally.Check("border", x, y, shown, border);
      } else {
        tally.Check("margin", x, y, shown, 0);
      }
    }
  }
  std::printf("%ld of %d pixels differ\n", tally.differing, window->width * window->height);
  return tally.differing == 0 ? 0 : 1;
}

#include <gtest/gtest.h>

#include <random>

#include "hostkit/wire/screen_wire.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

using testing::TestMachine;

// Every pixel that differs between two snapshots lies in a tile the later
// one tells was drawn on; the number of pixels that do not is returned.
int ChangedOutsideDrawn(const VideoFrame& before, const VideoFrame& now) {
  int outside = 0;
  for (int y = 0; y < now.height; ++y) {
    for (int x = 0; x < now.width; ++x) {
      const auto at = static_cast<std::size_t>(y * now.width + x);
      const bool marked =
          ((now.drawn.rows[static_cast<std::size_t>(y)] >> (x / PixelTiles::kTileWidth)) & 1) != 0;
      if (before.pixels[at] != now.pixels[at] && !marked) ++outside;
    }
  }
  return outside;
}

TEST(PixelTiles, EachSnapshotTellsEveryPixelDrawnSinceTheOneBeforeWhateverDrewIt) {
  struct Screen {
    Adapter adapter;
    int mode;
  };
  for (const Screen screen :
       {Screen{Adapter::kVga, 12}, Screen{Adapter::kHercules, 2}, Screen{Adapter::kCga, 2}}) {
    TestMachine test(screen.adapter);
    Machine& m = test.machine;
    m.SelectScreenMode(screen.mode);
    std::mt19937 random(7);
    auto any = [&](int below) { return static_cast<double>(random() % below); };
    PixelImage image;
    m.Line(0, 0, 200, 90, 3);
    image = PixelImage(m.ImageCapacity(10, 10, 120, 60));
    m.Capture(10, 10, 120, 60, image);
    VideoFrame before;
    m.Screen().SnapshotWithDrawn(before);
    VideoFrame older = before;
    for (int step = 0; step < 300; ++step) {
      switch (step % 9) {
        case 0:
          m.Dot(any(800) - 40, any(500) - 10, any(16));
          break;
        case 1:
          m.Line(any(900) - 100, any(600) - 60, any(900) - 100, any(600) - 60, any(16));
          break;
        case 2:
          m.Ellipse(any(700), any(400), any(300), any(16), any(3) / 2);
          break;
        case 3:
          m.Fill(0, 0, any(16), any(16));
          break;
        case 4:
          m.Draw("C" + std::to_string(random() % 16) + "R40D30L20U5");
          break;
        case 5:
          m.Paste(any(500), any(140), image, static_cast<PasteAction>(random() % 5));
          break;
        case 6:
          m.MoveCursor(static_cast<int>(any(24)) + 1, static_cast<int>(any(70)) + 1);
          m.Print("kegel");
          break;
        case 7:
          // Printing on the last lines scrolls the pixels of the screen.
          m.MoveCursor(24, 1);
          m.PrintLine("rij");
          break;
        case 8:
          if (step % 81 == 8) m.ClearScreen();
          break;
      }
      // The snapshot goes into the frame of the one two before, which needs
      // only what the one before drew and what was drawn since.
      VideoFrame whole;
      m.Screen().Snapshot(whole);
      VideoFrame now = older;
      m.Screen().SnapshotWithDrawn(now, &before.drawn);
      ASSERT_EQ(now.pixels, whole.pixels) << "mode " << screen.mode << " step " << step;
      ASSERT_EQ(now.drawn.rows.size(), static_cast<std::size_t>(now.height));
      EXPECT_EQ(ChangedOutsideDrawn(before, now), 0) << "mode " << screen.mode << " step " << step;
      // The change looked for where it was drawn is the change of the whole.
      EXPECT_EQ(EncodeNextScreen(now, &before), EncodeScreen(now, &before)) << "step " << step;
      // A page further behind gets the change from the screen it has, which
      // the tiles of the latest snapshot alone do not tell.
      VideoFrame page = older;
      ASSERT_TRUE(ApplyScreen(EncodeScreen(now, &older), page));
      EXPECT_EQ(page.pixels, now.pixels) << "step " << step;
      older = std::move(before);
      before = std::move(now);
    }
  }
}

}  // namespace
}  // namespace kegel

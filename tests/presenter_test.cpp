#include "hosts/window/picture/presenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/sdl_window.h"

namespace kegel {
namespace {

using testing::RecordingSurface;

// How many pixels of two pictures of one size differ (a count, so that a
// failure does not print a million pixels).
long Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  long count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i] ? 1 : 0;
  return count;
}

void FillScreen(Video& video) {
  for (int row = 1; row <= 24; ++row) {
    video.SetColours(row % 16, row % 8, std::nullopt);
    video.MoveCursor(row, 1);
    video.Print("Nog meer shareware-spelletjes van Dwarrelkotter zijn te verkrijgen bij: " +
                std::to_string(row));
  }
}

// What a presenter that has shown nothing before shows of `video` on a fresh
// surface like `like`.
std::vector<std::uint32_t> ShownAfresh(const Video& video, const SDL_Surface& like) {
  RecordingSurface surface(like.w, like.h, like.format->format);
  Presenter presenter(surface);
  EXPECT_TRUE(presenter.Update(video, false));
  return surface.Shown();
}

// Windows in which the text screen is scaled unevenly (rows and columns
// blended), by whole factors and then smoothly, and in pixel formats the
// picture goes into as it is or converted.
struct Window {
  int width;
  int height;
  std::uint32_t format;
};
constexpr Window kWindows[] = {
    {1000, 700, SDL_PIXELFORMAT_RGB888},    {1920, 1080, SDL_PIXELFORMAT_RGB888},
    {1344, 1024, SDL_PIXELFORMAT_ARGB8888}, {1000, 700, SDL_PIXELFORMAT_RGB565},
    {700, 500, SDL_PIXELFORMAT_BGR24},
};

using Change = std::function<void(Video&)>;

void Type(Video& video, int row, int column, const std::string& text) {
  video.MoveCursor(row, column);
  video.Print(text);
}

// The window shows a screen that changed after it was first shown exactly as
// it shows that screen from the start: the parts that changed are drawn and
// shown again, and none may be missed.
TEST(Presenter, AChangedScreenLooksAsIfShownAfresh) {
  struct Case {
    const char* change;
    Change apply;
  };
  const Case cases[] = {
      {"one character in the middle", [](Video& video) { Type(video, 12, 40, "#"); }},
      {"the first and the last row",
       [](Video& video) {
         Type(video, 1, 1, "A");
         Type(video, 25, 79, "Z");
       }},
      {"the last column", [](Video& video) { Type(video, 7, 80, "|"); }},
      {"a scroll",
       [](Video& video) {
         video.MoveCursor(24, 1);
         video.EndLine();
       }},
      {"a palette entry", [](Video& video) { video.SetPalette(3, 12); }},
      {"the border colour", [](Video& video) { video.SetColours(std::nullopt, std::nullopt, 4); }},
      {"the cleared screen", [](Video& video) { video.Clear(); }},
      {"another mode", [](Video& video) { video.SelectMode(12); }},
  };
  for (const Window& window : kWindows) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.change) + " in " + std::to_string(window.width) + "x" +
                   std::to_string(window.height) + " " + SDL_GetPixelFormatName(window.format));
      RecordingSurface surface(window.width, window.height, window.format);
      Video video(Adapter::kVga);
      FillScreen(video);
      Presenter presenter(surface);
      ASSERT_TRUE(presenter.Update(video, false));
      c.apply(video);
      ASSERT_TRUE(presenter.Update(video, false));
      EXPECT_EQ(Differing(surface.Shown(), ShownAfresh(video, surface.Surface())), 0);
    }
  }
}

// A game's worth of small changes one after another, each shown before the
// next: nothing of an earlier picture may stay behind.
TEST(Presenter, ASequenceOfSmallChangesLeavesNothingStale) {
  const Change steps[] = {
      // A name typed letter by letter, and a letter taken back.
      [](Video& video) { Type(video, 2, 30, "K"); },
      [](Video& video) { Type(video, 2, 31, "e"); },
      [](Video& video) { Type(video, 2, 32, "s"); },
      [](Video& video) { Type(video, 2, 32, " "); },
      // A colour of the settings stepped twice.
      [](Video& video) { video.SetPalette(1, 9); },
      [](Video& video) { video.SetPalette(1, 10); },
      // A pawn that walks three cells along a row and one down.
      [](Video& video) { Type(video, 10, 50, "\x02"); },
      [](Video& video) {
        Type(video, 10, 50, " ");
        Type(video, 10, 51, "\x02");
      },
      [](Video& video) {
        Type(video, 10, 51, " ");
        Type(video, 10, 52, "\x02");
      },
      [](Video& video) {
        Type(video, 10, 52, " ");
        Type(video, 11, 52, "\x02");
      },
      // The pixel screen: single pixels in its corners and on the edges of
      // the areas it is compared in, and lines crossing each other.
      [](Video& video) { video.SelectMode(12); },
      [](Video& video) {
        video.EditPixels([](PixelScreen& screen) {
          screen.At(0, 0) = 1;
          screen.At(639, 479) = 2;
          screen.At(320, 15) = 4;
          screen.At(31, 240) = 5;
        });
      },
      [](Video& video) {
        video.EditPixels([](PixelScreen& screen) {
          for (int x = 100; x < 140; ++x) screen.At(x, 200) = 14;
        });
      },
      [](Video& video) {
        video.EditPixels([](PixelScreen& screen) {
          for (int y = 190; y < 210; ++y) screen.At(120, y) = 3;
        });
      },
      // A colour of the pixel screen changed: wherever it shows.
      [](Video& video) { video.SetPalette(14, 40); },
  };
  for (const Window& window : kWindows) {
    SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height) + " " +
                 SDL_GetPixelFormatName(window.format));
    RecordingSurface surface(window.width, window.height, window.format);
    Video video(Adapter::kVga);
    FillScreen(video);
    Presenter presenter(surface);
    ASSERT_TRUE(presenter.Update(video, false));
    int step = 0;
    for (const Change& change : steps) {
      change(video);
      ASSERT_TRUE(presenter.Update(video, false));
      EXPECT_EQ(Differing(surface.Shown(), ShownAfresh(video, surface.Surface())), 0)
          << "after step " << step;
      ++step;
    }
  }
}

TEST(Presenter, ShowsOnlyWhatChanged) {
  RecordingSurface surface(1920, 1080);
  Video video(Adapter::kVga);
  FillScreen(video);
  Presenter presenter(surface);
  ASSERT_TRUE(presenter.Update(video, false));
  EXPECT_EQ(surface.LastShownArea(), 1920L * 1080L);
  // An update without a change shows nothing.
  ASSERT_TRUE(presenter.Update(video, false));
  EXPECT_EQ(surface.ShowCount(), 1);
  // A typed letter shows the rows and columns of about a cell: far less than
  // a hundredth of the window, and nothing of the border or the black.
  Type(video, 12, 40, "x");
  ASSERT_TRUE(presenter.Update(video, false));
  EXPECT_EQ(surface.ShowCount(), 2);
  EXPECT_GT(surface.LastShownArea(), 0);
  EXPECT_LT(surface.LastShownArea(), 1920L * 1080L / 100);
}

TEST(Presenter, ANewWindowSizeScalesTheScreenAfresh) {
  RecordingSurface surface(1000, 700);
  Video video(Adapter::kVga);
  FillScreen(video);
  Presenter presenter(surface);
  ASSERT_TRUE(presenter.Update(video, false));
  surface.Resize(1300, 900);
  ASSERT_TRUE(presenter.Update(video, true));
  EXPECT_EQ(surface.Shown().size(), 1300u * 900u);
  EXPECT_EQ(Differing(surface.Shown(), ShownAfresh(video, surface.Surface())), 0);
}

TEST(Presenter, AnUncoveredWindowIsShownWhole) {
  RecordingSurface surface(1000, 700);
  Video video(Adapter::kVga);
  FillScreen(video);
  Presenter presenter(surface);
  ASSERT_TRUE(presenter.Update(video, false));
  ASSERT_TRUE(presenter.Update(video, true));
  EXPECT_EQ(surface.ShowCount(), 2);
  EXPECT_EQ(surface.LastShownArea(), 1000L * 700L);
}

TEST(Presenter, AWindowOfAnotherPixelFormatShowsTheSameColours) {
  Video video(Adapter::kVga);
  FillScreen(video);
  RecordingSurface native(1000, 700);
  RecordingSurface other(1000, 700, SDL_PIXELFORMAT_BGR24);
  EXPECT_EQ(Differing(ShownAfresh(video, native.Surface()), ShownAfresh(video, other.Surface())),
            0);
}

TEST(Presenter, ShowsThePictureInsideItsBorderOnBlack) {
  RecordingSurface surface(1000, 700);
  Video video(Adapter::kVga);
  video.SetColours(7, 1, 4);  // border in colour 4, red
  video.Clear();
  Presenter presenter(surface);
  ASSERT_TRUE(presenter.Update(video, false));
  const auto& shown = surface.Shown();
  const DisplayLayout layout = LayOutDisplay(1000, 700, 720, 400);
  auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y * 1000 + x)]; };
  EXPECT_EQ(at(0, 0), 0x000000u);
  EXPECT_EQ(at(layout.border.x, layout.border.y), 0xAA0000u);
  EXPECT_EQ(at(layout.picture.x + layout.picture.width / 2, layout.picture.y + 5), 0x0000AAu);
  EXPECT_EQ(at(999, 699), 0x000000u);
}

}  // namespace
}  // namespace kegel

#include "platform/sdl/presenter.h"

#include <gtest/gtest.h>

#include "tests/support/sdl_window.h"

namespace kegel {
namespace {

using testing::SoftwareWindow;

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

// The window shows a screen that changed after it was first shown exactly as
// it shows that screen from the start: only the changed rows are scaled again,
// and none may be missed.
TEST(Presenter, AChangedScreenLooksAsIfShownAfresh) {
  struct Case {
    const char* change;
    void (*apply)(Video&);
  };
  const Case cases[] = {
      {"one character in the middle",
       [](Video& video) {
         video.MoveCursor(12, 40);
         video.Print("#");
       }},
      {"the first and the last row",
       [](Video& video) {
         video.MoveCursor(1, 1);
         video.Print("A");
         video.MoveCursor(25, 79);
         video.Print("Z");
       }},
      {"a scroll",
       [](Video& video) {
         video.MoveCursor(24, 1);
         video.EndLine();
       }},
      {"a palette entry", [](Video& video) { video.SetPalette(3, 12); }},
      {"the cleared screen", [](Video& video) { video.Clear(); }},
      {"another mode", [](Video& video) { video.SelectMode(12); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // A window at which the text screen is scaled unevenly, blending rows.
    SoftwareWindow window(1000, 700);
    Video video(Adapter::kVga);
    FillScreen(video);
    Presenter changed(window.Renderer());
    ASSERT_TRUE(changed.Update(video, false));
    c.apply(video);
    ASSERT_TRUE(changed.Update(video, false));
    const auto shown = window.Shown();
    Presenter fresh(window.Renderer());
    ASSERT_TRUE(fresh.Update(video, false));
    EXPECT_EQ(Differing(shown, window.Shown()), 0);
  }
}

TEST(Presenter, ANewWindowSizeScalesTheScreenAfresh) {
  SoftwareWindow window(1000, 700);
  Video video(Adapter::kVga);
  FillScreen(video);
  Presenter presenter(window.Renderer());
  ASSERT_TRUE(presenter.Update(video, false));
  SDL_SetWindowSize(window.Window(), 1300, 900);
  ASSERT_TRUE(presenter.Update(video, true));
  const auto shown = window.Shown();
  Presenter fresh(window.Renderer());
  ASSERT_TRUE(fresh.Update(video, false));
  EXPECT_EQ(shown.size(), 1300u * 900u);
  EXPECT_EQ(Differing(shown, window.Shown()), 0);
}

TEST(Presenter, ShowsThePictureInsideItsBorderOnBlack) {
  SoftwareWindow window(1000, 700);
  Video video(Adapter::kVga);
  video.SetColours(7, 1, 4);  // border in colour 4, red
  video.Clear();
  Presenter presenter(window.Renderer());
  ASSERT_TRUE(presenter.Update(video, false));
  const auto shown = window.Shown();
  const DisplayLayout layout = LayOutDisplay(1000, 700, 720, 400);
  auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y * 1000 + x)]; };
  EXPECT_EQ(at(0, 0), 0x000000u);
  EXPECT_EQ(at(layout.border.x, layout.border.y), 0xAA0000u);
  EXPECT_EQ(at(layout.picture.x + layout.picture.width / 2, layout.picture.y + 5), 0x0000AAu);
  EXPECT_EQ(at(999, 699), 0x000000u);
}

}  // namespace
}  // namespace kegel

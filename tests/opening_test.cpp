/*
 * Runs the opening animation on test machines and compares its tones, pixels and key handling with
 * values worked out here. OpeningRun prepares a machine as a program start does, collects the
 * tones in a list and calls RunOpening; the tests then look at the screen, the captured name image
 * and that list. A key queued before the run is taken by the single poll and cuts the animation
 * short, so a test that wants the bobbing name must deliver its key during a frame. The letter
 * outlines are checked apart from this, drawn one at a time.
 */
#include "presentation/opening.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "frame/program.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

std::uint16_t Divisor(int hertz) {
  return static_cast<std::uint16_t>(kTimerHz / static_cast<std::uint32_t>(hertz));
}

struct Screen {
  Adapter adapter;
  OpeningSettings settings;
  // Text row counted from 1: row 21 with 16-pixel cells starts at pixel row (21 - 1) * 16 = 320,
  // row 20 with 14-pixel cells at 266.
  int presentsRow;
  int cellHeight;  // pixel rows of a text row
};
const Screen kScreens[] = {
    {Adapter::kVga, {12, 0, 14, 4, 2, 1}, 21, 16},
    {Adapter::kHercules, {2, 40, 7, 7, 7, 7}, 20, 14},
};

// One opening on a fresh machine, as the start leaves it: the graphics screen
// selected and the opening settings set.
class OpeningRun {
 public:
  // The tone watch is set up last, so the list takes nothing from the start or the mode change.
  // Its callback holds this, so an OpeningRun must stay where it was built.
  explicit OpeningRun(const Screen& screen) : test_(screen.adapter), context_(test_.machine) {
    context_.opening = screen.settings;
    test_.machine.StartProgram();
    test_.machine.SelectScreenMode(screen.settings.GraphicsMode);
    toneWatch_.emplace(test_.machine, [this](const ToneEntry& entry) { tones.push_back(entry); });
  }

  void Run() { RunOpening(context_, presentation_); }

  int Pixel(int x, int y) const {
    return test_.machine.Screen().ReadPixels([&](const PixelScreen& s) { return s.At(x, y); });
  }

  // Declaration order matters: context_ is built from test_.machine, and toneWatch_, declared
  // last, is destroyed first, while the list and the machine it works with still exist.
  testing::TestMachine test_;
  ProgramContext context_;
  PresentationState presentation_;
  std::vector<ToneEntry> tones;
  std::optional<testing::ToneWatch> toneWatch_;
};

// Pixels of a letter drawn alone, and how its outline and fill behave.
struct LetterShape {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  bool parkedInside = false;
  bool fillStaysInCell = true;
  int holes = 0;
};

// Counts the regions of colour 0 inside the cell (with a margin around it, so
// the outside is one region); every region but the outside is a hole.
int Holes(const PixelScreen& screen, int x0, int y0, int x1, int y1) {
  std::vector<bool> seen(screen.pixels.size());
  int regions = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      auto index = [&](int px, int py) { return static_cast<std::size_t>(py * screen.width + px); };
      if (screen.At(x, y) != 0 || seen[index(x, y)]) continue;
      ++regions;
      std::vector<Point> stack = {{x, y}};
      seen[index(x, y)] = true;
      while (!stack.empty()) {
        const Point p = stack.back();
        stack.pop_back();
        // Only the four direct neighbours count as connected, so an outline that runs diagonally,
        // its pixels touching at the corners, still parts inside from outside.
        for (const Point next :
             {Point{p.x + 1, p.y}, Point{p.x - 1, p.y}, Point{p.x, p.y + 1}, Point{p.x, p.y - 1}}) {
          if (next.x < x0 || next.x > x1 || next.y < y0 || next.y > y1) continue;
          if (screen.At(next.x, next.y) != 0 || seen[index(next.x, next.y)]) continue;
          seen[index(next.x, next.y)] = true;
          stack.push_back(next);
        }
      }
    }
  }
  // The outside is one of the regions and is taken off: a filled D leaves the outside and its
  // inner space, so 2 - 1 = 1 hole.
  return regions - 1;
}

// Draws the outline from the corner (100, 100), measures it relative to that corner, then fills it
// and looks again. The measuring has to come first: parkedInside asks for colour 0 under the pen,
// and the fill would colour that very pixel.
LetterShape DrawLetter(Machine& machine, const std::string& outline) {
  constexpr int kX = 100, kY = 100;
  machine.ClearScreen();
  machine.Dot(kX, kY, 0);
  machine.Draw("C2" + outline);
  LetterShape shape;
  const Point pen = machine.LastPoint();
  machine.Screen().ReadPixels([&](const PixelScreen& s) {
    shape.parkedInside = s.Contains(pen.x, pen.y) && s.At(pen.x, pen.y) == 0;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        if (s.At(x, y) == 0) continue;
        shape.left = std::min(shape.left, x - kX);
        shape.right = std::max(shape.right, x - kX);
        shape.top = std::min(shape.top, y - kY);
        shape.bottom = std::max(shape.bottom, y - kY);
      }
    }
  });
  // The fill belongs at the parked pen. If the outline has a gap, the colour runs out through it,
  // lights pixels outside the cell and clears fillStaysInCell.
  machine.Fill(0, 0, 2);
  machine.Screen().ReadPixels([&](const PixelScreen& s) {
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        const bool inCell = x >= kX && x <= kX + 47 && y >= kY - 70 && y <= kY;
        if (s.At(x, y) != 0 && !inCell) shape.fillStaysInCell = false;
      }
    }
    // Counted after the fill, since before it the body of the letter would be a region of colour 0
    // as well.
    shape.holes = Holes(s, kX - 1, kY - 71, kX + 48, kY + 1);
  });
  return shape;
}

TEST(LetterOutlines, EveryLetterIsAClosedOutlineInItsCellWithThePenParkedInside) {
  LetterTable outlines;
  FillLetterOutlines(outlines);
  testing::TestMachine test;
  test.machine.SelectScreenMode(12);
  for (std::size_t i = 1; i <= kMakerName.size(); ++i) {
    const char letter = kMakerName[i - 1];
    SCOPED_TRACE(::testing::Message() << "letter " << i << " " << letter);
    // Outlines are counted from 1, so the letter at index 0 uses outlines[1]. A letter that occurs
    // again must have the outline of its first occurrence.
    const std::size_t first = kMakerName.find(letter) + 1;
    EXPECT_EQ(outlines[i], outlines[first]);
    const LetterShape shape = DrawLetter(test.machine, outlines[i]);
    // It stands on the corner: its left edge and its base line pass through it.
    EXPECT_EQ(shape.left, 0);
    EXPECT_EQ(shape.bottom, 0);
    EXPECT_LE(shape.right, 47);
    EXPECT_GE(shape.top, -70);
    EXPECT_TRUE(shape.parkedInside);
    EXPECT_TRUE(shape.fillStaysInCell);
    const bool hasHole = letter == 'D' || letter == 'A' || letter == 'R' || letter == 'O';
    EXPECT_EQ(shape.holes, hasHole ? 1 : 0);
  }
}

// The sound of the opening from its start to the single key poll.
std::vector<ToneEntry> ExpectedTonesAfterTheTwinkles() {
  std::vector<ToneEntry> tones;
  for (int r = 320; r >= 10; r -= 10) tones.push_back({Divisor(640 + 5 * r), 32, 0});
  tones.push_back({0, 388, 0});                         // "P3"
  constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  for (char note : std::string("DEFABCDFDEDED")) {
    // For D, 'D' - 'A' is 3 and kSemitone[3] is 2, its place counted from C. Each shift by one
    // halves the divisor and so raises the note an octave: two octaves for the long note, three
    // for the short one.
    const std::uint16_t octaveZero = kOctaveZeroDivisors[kSemitone[note - 'A']];
    tones.push_back({static_cast<std::uint16_t>(octaveZero >> 2), 129, 0});  // a ninth, legato
    tones.push_back({static_cast<std::uint16_t>(octaveZero >> 3), 18, 0});   // a 1/64
    tones.push_back({12761, 58, 0});  // F sharp in octave 0, a twentieth
  }
  for (int y = 30; y <= 142; y += 2) tones.push_back({Divisor(137 + y), 32, 0});
  for (int i = 1; i <= 20; ++i) {
    tones.push_back({Divisor(300 + i), 32, 0});
    tones.push_back({Divisor(200 - i), 32, 0});
  }
  for (int i = 1; i <= 10; ++i) {
    tones.push_back({Divisor(150 - i), 32, 0});
    tones.push_back({Divisor(160 - i), 32, 0});
  }
  tones.push_back({0, 23, 0});  // "P50"
  return tones;
}

TEST(Opening, TheToneLogFollowsTheStagesAndAnEarlyKeySkipsTheBobbing) {
  const std::vector<ToneEntry> afterTwinkles = ExpectedTonesAfterTheTwinkles();
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(static_cast<int>(screen.adapter));
    OpeningRun run(screen);
    run.test_.Keys({"a", "b"});
    run.Run();
    // The first key was taken by the single poll; the second waits for the title.
    EXPECT_EQ(run.test_.machine.PollKey(), "b");
    EXPECT_EQ(run.test_.host.Frames(), 0);
    EXPECT_EQ(run.context_.DisplayKind, screen.settings.GraphicsMode == 12 ? 1 : 2);

    // Ten twinkle entries come first, then 32 + 1 + 39 + 57 + 40 + 20 + 1 = 190 from the list
    // above, 200 in all.
    ASSERT_EQ(run.tones.size(), 10 + afterTwinkles.size());
    // Five twinkles, each a tone followed by a silence. The pitch is checked only as a range,
    // 10000 to 11999 Hz; a higher pitch has a smaller divisor, so 11999 gives the lower bound.
    for (std::size_t i = 0; i < 10; i += 2) {
      const ToneEntry twinkle = run.tones[i];
      EXPECT_TRUE(twinkle.divisor >= Divisor(11999) && twinkle.divisor <= Divisor(10000))
          << twinkle.divisor;
      EXPECT_EQ(twinkle.sounding, 32u);
      EXPECT_EQ(run.tones[i + 1], (ToneEntry{0, 388, 0}));
    }
    for (std::size_t i = 0; i < afterTwinkles.size(); ++i) {
      EXPECT_EQ(run.tones[10 + i], afterTwinkles[i]) << "tone " << 10 + i;
    }
  }
}

TEST(Opening, AfterTheFlashingOnlyTheNameAndPresentsAreOnTheScreen) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(static_cast<int>(screen.adapter));
    OpeningRun run(screen);
    run.test_.Keys({"a"});
    run.Run();

    const PixelImage& name = run.presentation_.NameImage;
    ASSERT_EQ(name.width, 639);
    ASSERT_EQ(name.height, 73);
    // The setting is cut to the bits the screen can show, four in mode 12 and one otherwise, so a
    // 7 on the two-colour screen reads back as 1.
    const int letterColour =
        screen.settings.LetterColour & (screen.settings.GraphicsMode == 12 ? 15 : 1);
    int letterPixels = 0;
    for (int y = 0; y < name.height; ++y) {
      for (int x = 0; x < name.width; ++x) {
        const int colour = name.At(x, y);
        // No star got into the band, and the first and last rows are blank.
        ASSERT_TRUE(colour == 0 || colour == letterColour) << x << "," << y;
        if (y == 0 || y == name.height - 1) {
          ASSERT_EQ(colour, 0) << x << "," << y;
        }
        letterPixels += colour != 0;
      }
    }
    EXPECT_GT(letterPixels, 13 * 1000);

    const int x0 = screen.settings.OpeningShift;
    const int textTop = (screen.presentsRow - 1) * screen.cellHeight;
    run.test_.machine.Screen().ReadPixels([&](const PixelScreen& s) {
      for (int y = 0; y < s.height; ++y) {
        if (y >= textTop && y < textTop + screen.cellHeight) continue;
        for (int x = 0; x < s.width; ++x) {
          const bool inName =
              x >= 1 + x0 && x < 1 + x0 + name.width && y >= 140 && y < 140 + name.height;
          const int expected = inName ? name.At(x - 1 - x0, y - 140) : 0;
          ASSERT_EQ(s.At(x, y), expected) << x << "," << y;
        }
      }
    });
    VideoFrame frame;
    run.test_.machine.Screen().Snapshot(frame);
    std::string text;
    // Rows and columns count from 1 but cells from 0, so row 21, column 34 is cell 20 *
    // kTextColumns + 33. Columns 34 to 45 hold the 12 characters of the word.
    for (int column = 34; column <= 45; ++column) {
      text += static_cast<char>(
          frame
              .cells[static_cast<std::size_t>((screen.presentsRow - 1) * kTextColumns + column - 1)]
              .ch);
    }
    EXPECT_EQ(text, "PRESENTEERT!");
  }
}

TEST(Opening, TheBobbingNameMovesOneRowPerFrameUntilAKey) {
  struct Case {
    int frames;  // the frame at which the key comes
    int nameY;
    int ringsUpTo;  // the largest ring standing, 0 for none
  };
  // The rows fit legs of 23 frames, with the end row shown once in each leg: frames 1 to 23 go up
  // from 142 to 120, 24 to 46 come down again, 47 to 69 go up. Rings grow on the way down by 10 a
  // frame, so frame 30, the seventh of its leg, has y = 120 + 6 = 126 and rings up to 70. After
  // the next leg up they are gone.
  const Case cases[] = {{1, 142, 0}, {23, 120, 0}, {30, 126, 70}, {46, 142, 230}, {69, 120, 0}};
  for (const Screen& screen : kScreens) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << static_cast<int>(screen.adapter) << " frame " << c.frames);
      OpeningRun run(screen);
      run.test_.host.OnFrame([&](int frame) {
        if (frame == c.frames) run.test_.Keys({"k"});
      });
      run.Run();
      // The key ends the opening in the same frame in which it comes, and is used up by that, so
      // the poll below finds none.
      EXPECT_EQ(run.test_.host.Frames(), c.frames);
      EXPECT_EQ(run.test_.machine.PollKey(), "");
      // The D's stem at the left edge of the pasted name: blank first row, the
      // stem from the second row to the second-last, blank last row.
      const int x0 = screen.settings.OpeningShift;
      const int lit = screen.settings.LetterColour & (screen.settings.GraphicsMode == 12 ? 15 : 1);
      EXPECT_EQ(run.Pixel(x0, c.nameY), 0);
      EXPECT_EQ(run.Pixel(x0, c.nameY + 1), lit);
      EXPECT_EQ(run.Pixel(x0, c.nameY + 71), lit);
      EXPECT_EQ(run.Pixel(x0, c.nameY + 72), 0);
      const int ring = screen.settings.CircleColour & (screen.settings.GraphicsMode == 12 ? 15 : 1);
      for (int radius = 10; radius <= 230; radius += 10) {
        // This is the rightmost point of a ring around (320 + x0, 90). Row 90 lies above the
        // name's highest position, 120, so the name cannot cover it.
        EXPECT_EQ(run.Pixel(320 + x0 + radius, 90), radius <= c.ringsUpTo ? ring : 0)
            << "ring " << radius;
      }
    }
  }
}

TEST(Opening, EveryStartShowsTheSameOpening) {
  OpeningRun run(kScreens[0]);
  run.test_.Keys({"a"});
  run.Run();
  const std::vector<ToneEntry> first = run.tones;
  // A game in between reseeds the random numbers; the next start restores them.
  run.test_.machine.Reseed(4711);
  run.test_.machine.StartProgram();
  run.test_.machine.SelectScreenMode(0);
  run.test_.machine.SelectScreenMode(12);
  run.tones.clear();
  run.test_.Keys({"a"});
  run.Run();
  EXPECT_EQ(run.tones, first);
}

TEST(Opening, OnTheNarrowTwoColourScreenTheCaptureFailsAndTheProgramEnds) {
  testing::TestMachine test(Adapter::kCga);
  // No key is given: the program must end without waiting for one.
  EXPECT_EQ(RunProgram(test.machine), 1);
  const std::vector<std::string> reports = test.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("(error 5)"), std::string::npos) << reports[0];
}

}  // namespace
}  // namespace kegel

#include "presentation/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

#include "frame/program.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kLowerHalf = 0xDC;
constexpr std::uint8_t kUpperHalf = 0xDF;

constexpr std::uint8_t kDiamondAttr = 0x42;  // green on red
constexpr std::uint8_t kBannerAttr = 0x4F;   // bright white on red

std::uint16_t Divisor(double hertz) {
  return static_cast<std::uint16_t>(kTimerHz / static_cast<std::uint32_t>(hertz));
}

// A tune of 20 different frequencies, written the usual way, one per line.
std::vector<int> TestTune() {
  std::vector<int> tune;
  for (int k = 1; k <= 20; ++k) tune.push_back(200 + 50 * k);
  return tune;
}

void WriteFile(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::string TuneFile(const std::vector<int>& tune) {
  std::string text;
  for (int hertz : tune) text += " " + std::to_string(hertz) + " \r\n";
  return text;
}

class TitleTest : public ::testing::Test {
 protected:
  TitleTest() : context_(test_.machine) {
    toneWatch_.emplace(test_.machine, [this](const ToneEntry& entry) {
      tones_.push_back(entry);
      if (onTone_) onTone_(entry);
    });
    // The title comes after the opening, on its graphics screen and with the
    // legato articulation the opening leaves behind.
    test_.machine.SelectScreenMode(12);
    test_.machine.PlayNotes("ML");
    WriteFile(test_.directory / "MUZIEK", TuneFile(TestTune()));
  }

  Cell At(const VideoFrame& frame, int row, int column) const {
    return frame.cells[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)];
  }

  testing::TestMachine test_;
  ProgramContext context_;
  PresentationState presentation_;
  std::vector<ToneEntry> tones_;
  std::function<void(const ToneEntry&)> onTone_;
  std::optional<testing::ToneWatch> toneWatch_;
};

// The finished diamond: on rows 1 to 12 it spans columns 42 - 2r to 39 + 2r with
// lower half blocks at both ends, on rows 13 to 24 columns 2r - 9 to 90 - 2r
// with upper half blocks at both ends.
std::optional<std::uint8_t> DiamondCharacter(int row, int column) {
  const bool upper = row <= 12;
  const int left = upper ? 42 - 2 * row : 2 * row - 9;
  const int right = upper ? 39 + 2 * row : 90 - 2 * row;
  if (row == 1) return column == 40 || column == 41 ? std::optional(kLowerHalf) : std::nullopt;
  if (column < left || column > right) return std::nullopt;
  if (column == left || column == right) return upper ? kLowerHalf : kUpperHalf;
  return kFullBlock;
}

struct Credit {
  int row;
  std::string text;
};
const std::vector<Credit> kCredits = {
    {11, "Een spel van Dwarrelkotter"},
    {12, "Muziek en geluidseffecten"},
    {13, "door Dwarrelkotter"},
    {14, "Druk op een toets en veel plezier!"},
};

// The corners the banner parts may use: rows and columns, both ends included.
struct Area {
  int top, bottom, left, right;
  bool Holds(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
};
const std::vector<Area> kBannerAreas = {
    {1, 4, 2, 33}, {2, 4, 52, 80}, {21, 24, 2, 32}, {21, 24, 52, 79}};

TEST_F(TitleTest, TheFinishedPictureKeepsDiamondBannerAndCreditsApart) {
  struct Case {
    int displayKind;
    std::uint8_t creditAttr;
  };
  for (const Case& c : {Case{1, 0x2E}, Case{2, 0x70}}) {
    SCOPED_TRACE(c.displayKind);
    context_.DisplayKind = c.displayKind;
    // A key pressed long before is noticed at the first look at the keyboard,
    // when the picture is complete.
    test_.Keys({"x"});
    ShowTitle(context_, presentation_);
    EXPECT_EQ(context_.LastKey, "x");

    VideoFrame frame;
    test_.machine.Screen().Snapshot(frame);
    EXPECT_EQ(frame.mode, 0);
    EXPECT_EQ(frame.border, 12);
    int bannerCells = 0;
    for (int row = 1; row <= kTextRows; ++row) {
      for (int column = 1; column <= kTextColumns; ++column) {
        SCOPED_TRACE(::testing::Message() << "row " << row << " column " << column);
        const Cell cell = At(frame, row, column);
        const auto credit = std::find_if(kCredits.begin(), kCredits.end(),
                                         [&](const Credit& line) { return line.row == row; });
        if (credit != kCredits.end()) {
          const int first = 41 - static_cast<int>(credit->text.size()) / 2;
          const int index = column - first;
          if (index >= 0 && index < static_cast<int>(credit->text.size())) {
            EXPECT_EQ(cell.ch, static_cast<std::uint8_t>(credit->text[index]));
            EXPECT_EQ(cell.attr, c.creditAttr);
            continue;
          }
        }
        if (const auto diamond = DiamondCharacter(row, column)) {
          EXPECT_EQ(cell, (Cell{*diamond, kDiamondAttr}));
          continue;
        }
        const bool inBanner = std::any_of(kBannerAreas.begin(), kBannerAreas.end(),
                                          [&](const Area& a) { return a.Holds(row, column); });
        if (inBanner && cell.attr == kBannerAttr) {
          EXPECT_TRUE(cell.ch == ' ' || cell.ch == kFullBlock || cell.ch == kLowerHalf ||
                      cell.ch == kUpperHalf);
          bannerCells += cell.ch != ' ';
          continue;
        }
        EXPECT_EQ(cell, (Cell{' ', kDiamondAttr}));
      }
    }
    EXPECT_GT(bannerCells, 100);
  }
}

TEST_F(TitleTest, TheToneLogFollowsTheTitleStepByStep) {
  struct Case {
    int displayKind;
    bool wholeRest;
  };
  for (const Case& c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.displayKind);
    context_.DisplayKind = c.displayKind;
    tones_.clear();
    // The melody goes round once and starts again; a key pressed while its
    // first note sounds the second time ends the title after that note.
    int melodyNotes = 0;
    onTone_ = [&](const ToneEntry& entry) {
      if (entry.divisor != 0 && entry.sounding == 116 && ++melodyNotes == 24) test_.Keys({"k"});
    };
    ShowTitle(context_, presentation_);
    EXPECT_EQ(context_.LastKey, "k");

    const std::vector<int> tune = TestTune();
    std::vector<ToneEntry> expected;
    if (c.wholeRest) expected.push_back({0, 1165, 0});
    expected.push_back({0, 116, 0});
    for (int r = 1; r <= 10; ++r) {
      expected.push_back({1129, 58, 0});  // C in octave 4, a twentieth, legato
      expected.push_back({Divisor(10 * r + 40), 32, 0});
    }
    for (int part = 1; part <= 4; ++part) {
      for (int hertz : tune) expected.push_back({Divisor(hertz), 32, 0});
      expected.push_back({0, 18, 0});
      if (part == 1) expected.push_back({Divisor(40), 32, 0});
    }
    constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a to g
    for (char note : std::string("egacbddeeffedfdababcdcd") + "e") {
      expected.push_back(
          {static_cast<std::uint16_t>(kOctaveZeroDivisors[kSemitone[note - 'a']] >> 4), 116, 0});
      for (int k = 9; k <= 20; ++k) expected.push_back({Divisor(tune[k - 1] + 40), 16, 0});
    }
    ASSERT_EQ(tones_.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(tones_[i], expected[i]) << "tone " << i;
    }
  }
}

TEST_F(TitleTest, PrintCentredStartsHalfTheLengthLeftOfColumn41) {
  struct Case {
    std::string text;
    int column;
  };
  const Case cases[] = {{"Muziek en geluidseffecten", 29},
                        {"Een spel van Dwarrelkotters", 28},
                        {"ab", 40},
                        {"abc", 40},
                        {"x", 41}};
  presentation_.CentreRow = 3;
  int row = 3;
  for (const Case& c : cases) {
    presentation_.CentreText = c.text;
    PrintCentred(test_.machine, presentation_);
    EXPECT_EQ(test_.Row(row).find_first_not_of(' '), static_cast<std::size_t>(c.column - 1))
        << c.text;
    EXPECT_EQ(test_.machine.CursorRow(), row + 1);
    EXPECT_EQ(test_.machine.CursorColumn(), 1);
    EXPECT_EQ(presentation_.CentreRow, ++row);
  }
}

// A bad tune file ends the program through the error trap, naming the file and
// the problem on standard error.
TEST(TitleTuneFile, BadFilesFailWhereTheirFaultIsMet) {
  std::string tune = TuneFile(TestTune());
  struct Case {
    const char* name;
    std::optional<std::string> contents;
    int number;
    std::string report;
    int codeRow;  // where the trap prints the number: after the banner part 1
                  // or after the credits
  };
  std::string empty = tune;
  empty.replace(empty.find(" 300 \r\n"), 7, "\r\n");
  std::string low = tune;
  low.replace(low.find(" 400 "), 5, " 36 ");
  std::string huge = tune;
  huge.replace(huge.find(" 500 "), 5, " 1e39 ");
  std::string high = tune;
  high.replace(high.find(" 800 "), 5, " 32740 ");
  const Case cases[] = {
      {"missing", std::nullopt, 53, "MUZIEK: file not found", 5},
      {"short", tune.substr(0, tune.rfind(" 1200 ")), 62, "MUZIEK: input past end", 5},
      {"empty item", empty, 5, "MUZIEK: entry 2: tone of 0 Hz", 5},
      {"too low", low, 5, "MUZIEK: entry 4: tone of 36 Hz", 5},
      {"beyond every number", huge, 5, "MUZIEK: entry 6: tone of", 5},
      {"too high for the warble", high, 5, "MUZIEK: entry 12: tone of 32780 Hz", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestMachine test;
    if (c.contents) WriteFile(test.directory / "MUZIEK", *c.contents);
    // One key for the opening, one for the trap's key wait.
    test.Keys({"a", "b"});
    EXPECT_EQ(RunProgram(test.machine), 1);
    const std::vector<std::string> reports = test.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
    const std::string code = " " + std::to_string(c.number) + " ";
    EXPECT_EQ(test.Row(c.codeRow).substr(0, code.size()), code);
    // The banner's first part is up; the second only when the whole tune was read.
    EXPECT_EQ(test.machine.ReadCharacter(1, 2), kFullBlock);
    EXPECT_EQ(test.machine.ReadCharacter(2, 52) == ' ', c.codeRow == 5);
  }
}

}  // namespace
}  // namespace kegel

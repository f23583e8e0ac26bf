/*
 * Compares the playing board cell by cell with a picture of it, kBoardRows, and a table of home
 * spots, kHomeSpots. Three tests play a scripted setup through BoardAfterSetup, which hands back
 * the characters and attributes at the first throw prompt; ExpectedRow lays names and pawn digits
 * over the picture to give the text that must be there. One test compares the geometry functions
 * with the same picture without any screen. The DrawingTest cases call the drawing functions
 * directly on a fixture's game and check that text printed afterwards still gets the normal text
 * colours.
 */
#include "game/board.h"

#include <gtest/gtest.h>

#include <set>

#include "game/board_geometry.h"
#include "game/die.h"
#include "game/pawns.h"
#include "pc/screen/cp437.h"
#include "tests/support/game_fixture.h"
#include "tests/support/shown_screen.h"

namespace kegel {
namespace {

using testing::ShownScreen;

// Rows 2 to 24 of the board as the players must see them, from column 31.
const char* const kBoardRows[23] = {
    " ███████████████████████████████████████████████ ",
    " █  o   o           o   o   o           o   o  █ ",
    " █                    ┌─┴─┐                    █ ",
    " █  o   o           o │ ░ │ o           o   o  █ ",
    " █                    │   │                    █ ",
    " █                  o │ ░ │ o                  █ ",
    " █                    │   │                    █ ",
    " █                  o │ ░ │ o                  █ ",
    " █                    │   │                    █ ",
    " █  o   o   o   o   o │ ░ │ o   o   o   o   o  █ ",
    " █    ┌─────────────┐ └───┘ ┌─────────────┐    █ ",
    " █  o─┤░   ░   ░   ░│       │░   ░   ░   ░├─o  █ ",
    " █    └─────────────┘ ┌───┐ └─────────────┘    █ ",
    " █  o   o   o   o   o │ ░ │ o   o   o   o   o  █ ",
    " █                    │   │                    █ ",
    " █                  o │ ░ │ o                  █ ",
    " █                    │   │                    █ ",
    " █                  o │ ░ │ o                  █ ",
    " █                    │   │                    █ ",
    " █  o   o           o │ ░ │ o           o   o  █ ",
    " █                    └─┬─┘    DWARREL-        █ ",
    " █  o   o           o   o   o  KOTTER   o   o  █ ",
    " ███████████████████████████████████████████████ ",
};

// The home spots of pawns 1 to 4 of players 1 to 4.
const ScreenCell kHomeSpots[5][5] = {
    {},
    {{}, {21, 35}, {21, 39}, {23, 35}, {23, 39}},
    {{}, {3, 35}, {3, 39}, {5, 35}, {5, 39}},
    {{}, {3, 71}, {3, 75}, {5, 71}, {5, 75}},
    {{}, {21, 71}, {21, 75}, {23, 71}, {23, 75}},
};

// Row and column count from 1 on the whole 80 by 25 screen, not within the board. The text is what
// is visible, which may be a shortened form of the name typed in.
struct Name {
  int row;
  int column;
  std::string text;
};

// Takes rows 2 to 24 only, since row - 2 indexes the picture. The result is CP437 with 49 bytes,
// so screen column c stands at index c - 31: "Anna" at column 34 replaces bytes 3 to 6.
std::string ExpectedRow(int row, int players, const std::vector<Name>& names) {
  // In UTF-8 the line characters take several bytes each, which would shift every offset behind
  // them. After the conversion one byte is one column.
  std::string line = Utf8ToCp437(kBoardRows[row - 2]).value();
  for (const Name& name : names) {
    if (name.row == row) line.replace(name.column - 31, name.text.size(), name.text);
  }
  // Players beyond the count are skipped, so their home spots keep the 'o' of the picture.
  for (int player = 1; player <= players; ++player) {
    for (int pawn = 1; pawn <= 4; ++pawn) {
      const ScreenCell spot = kHomeSpots[player][pawn];
      if (spot.row == row) line[spot.column - 31] = static_cast<char>('0' + pawn);
    }
  }
  return line;
}

// Sets up a game through the control protocol and returns the screen at the
// first throw prompt.  The first two keys end the opening and the title; the
// player count question ignores them.
ShownScreen BoardAfterSetup(const std::vector<std::string>& names, HeadlessOptions options = {},
                            const std::vector<std::string>& files = {"MUZIEK", "KLEUR"}) {
  // The player count sent is the number of names, and each name is then typed, confirmed and run
  // to the next wait.
  std::string script = "key x y\nrun\nkey " + std::to_string(names.size()) + "\nrun\n";
  for (const std::string& name : names) script += "type " + name + "\nkey enter\nrun\n";
  script += "screen\nattrs\n";
  const auto result = testing::RunScript(script, options, files);
  const std::size_t n = result.lines.size();
  // The two dumps take up the last 52 lines, 26 each, so positions are counted from the end and do
  // not depend on how many names were typed. The line just before them must report a waiting
  // program. EXPECT is used because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(result.lines[n - 53].rfind("waiting", 0), 0u) << result.errors;
  return testing::ParseScreen(result.lines, n - 52, n - 26);
}

bool InName(const std::vector<Name>& names, int row, int column) {
  for (const Name& name : names) {
    // The end is exclusive: "Bob" at column 34 covers columns 34 to 36.
    if (row == name.row && column >= name.column &&
        column < name.column + static_cast<int>(name.text.size())) {
      return true;
    }
  }
  return false;
}

// Sorts each cell from column 31 to 79 into name, lane, pawn digit or plain board, in that order,
// and checks the attribute that belongs to it.
TEST(Board, FourPlayersSeeTheBoardLinesTheirNamesAndTheRecolouredLanes) {
  const ShownScreen shown = BoardAfterSetup({"Anna", "Bob", "Clara", "Dirk-Jan Pietersen"});
  // Names on the left start at column 34, those on the right end at column 76. The last name is
  // cut to 14 characters, which fill columns 63 to 76.
  const std::vector<Name> names = {
      {19, 34, "Anna"}, {7, 34, "Bob"}, {7, 72, "Clara"}, {19, 63, "Dirk-Jan Piete"}};
  constexpr std::uint8_t kBoard = 0x2E;  // yellow on green
  constexpr std::uint8_t kLane = 0x24;   // attribute 4 on green
  for (int row = 2; row <= 24; ++row) {
    // Both sides are turned back into UTF-8, so that a failing row prints as readable line
    // characters.
    EXPECT_EQ(Cp437ToUtf8(shown.Text(row, 31, 49)), Cp437ToUtf8(ExpectedRow(row, 4, names)))
        << "row " << row;
  }
  int recoloured = 0;
  for (int row = 1; row <= 25; ++row) {
    // The mask keeps the three background bits, so the foreground colour of this column is left
    // open.
    EXPECT_EQ(shown.Attribute(row, 80) & 0x70, 0x40) << "column 80 of row " << row;
    for (int column = 31; column <= 79; ++column) {
      const char c = shown.At(row, column);
      const std::uint8_t attribute = shown.Attribute(row, column);
      if (InName(names, row, column)) {
        EXPECT_EQ(attribute, kLane) << row << "," << column;
      } else if (attribute == kLane) {
        // A cell in the lane colour is accepted only inside the lane area and never on a blank or
        // a track mark. The count is needed as well, because a lane cell still in the board colour
        // would pass the cell checks.
        ++recoloured;
        EXPECT_TRUE(row >= 4 && row <= 22 && column >= 35 && column <= 76 && c != ' ' && c != 'o')
            << row << "," << column;
      } else if (!(c >= '1' && c <= '4')) {
        // Pawn digits are left out here because they have the players' colours, which are checked
        // at the end.
        EXPECT_EQ(attribute, kBoard) << row << "," << column;
      }
    }
  }
  // These are the cells of the picture in rows 4 to 22 that are neither blank nor 'o' and lie
  // within columns 35 to 76: 23 in rows 4 to 11, 84 in rows 12 to 14, 18 in rows 15 to 21 and 13
  // in row 22.
  EXPECT_EQ(recoloured, 138);
  // The recolouring ends with row 22, so it takes in the upper half of the word and leaves the
  // lower half.
  EXPECT_EQ(shown.Attribute(22, 62), kLane);   // "DWARREL-"
  EXPECT_EQ(shown.Attribute(23, 62), kBoard);  // "KOTTER" below it
  EXPECT_EQ(shown.Text(25, 31, 49), std::string(49, ' '));
  EXPECT_EQ(shown.Text(1, 31, 49), std::string(49, ' '));
  // The pawns at home in their players' colours.
  const std::uint8_t pawnColours[5] = {0, 0x0F, 0x0E, 0x02, 0x04};
  for (int player = 1; player <= 4; ++player) {
    for (int pawn = 1; pawn <= 4; ++pawn) {
      const ScreenCell spot = kHomeSpots[player][pawn];
      EXPECT_EQ(shown.Attribute(spot.row, spot.column), pawnColours[player]);
    }
  }
}

// Players 3 and 4 have their home blocks on the right, so with two players those eight spots must
// still show 'o' and no names appear beside them.
TEST(Board, WithTwoPlayersTheRightHandHomeBlocksKeepTheirMarks) {
  const ShownScreen shown = BoardAfterSetup({"Anna", "Bob"});
  const std::vector<Name> names = {{19, 34, "Anna"}, {7, 34, "Bob"}};
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(Cp437ToUtf8(shown.Text(row, 31, 49)), Cp437ToUtf8(ExpectedRow(row, 2, names)))
        << "row " << row;
  }
  EXPECT_EQ(shown.Trimmed(1), "Anna is aan de beurt");
}

// Leaves KLEUR out of the files given to the session; setup must reach the throw prompt all the
// same.
TEST(Board, TheMonochromeSchemeNeedsNoColourFileAndRecoloursNothing) {
  HeadlessOptions hercules;
  hercules.adapter = Adapter::kHercules;
  const ShownScreen shown = BoardAfterSetup({"Anna", "Bob", "Clara", "Dirk"}, hercules, {"MUZIEK"});
  // Black on grey, and the pawns normal, blinking underlined, reverse and
  // blinking reverse.
  const std::uint8_t pawnColours[5] = {0, 0x07, 0x81, 0x70, 0xF0};
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(shown.Attribute(row, 80), 0x07) << row;
    for (int column = 31; column <= 79; ++column) {
      const char c = shown.At(row, column);
      // Names and lanes are held to the same attribute as the rest of the board. Only the pawn
      // digits are exempt.
      if (c < '1' || c > '4') {
        EXPECT_EQ(shown.Attribute(row, column), 0x70) << row << "," << column;
      }
    }
  }
  for (int player = 1; player <= 4; ++player) {
    for (int pawn = 1; pawn <= 4; ++pawn) {
      const ScreenCell spot = kHomeSpots[player][pawn];
      EXPECT_EQ(shown.Attribute(spot.row, spot.column), pawnColours[player]);
    }
  }
}

TEST(Board, TrackSquaresHomeSpotsAndGoalSquaresAreTheMarksOfTheBoardLines) {
  BoardGeometry geometry;
  LoadGeometry(geometry);
  // With 30 here the computed columns agree with the picture, whose first character stands in
  // column 31.
  geometry.BoardLeft = 30;
  std::set<std::pair<int, int>> tracks;
  std::set<std::pair<int, int>> goals;
  for (int square = 1; square <= 40; ++square) {
    const ScreenCell cell = TrackCell(geometry, square);
    tracks.insert({cell.row, cell.column});
  }
  for (int player = 1; player <= 4; ++player) {
    for (int pawn = 1; pawn <= 4; ++pawn) {
      const ScreenCell spot = HomeSpot(geometry, player, pawn);
      EXPECT_EQ(spot, kHomeSpots[player][pawn]);
      tracks.insert({spot.row, spot.column});
      const ScreenCell goal = GoalSquare(geometry, player, pawn);
      goals.insert({goal.row, goal.column});
    }
  }
  std::set<std::pair<int, int>> marks;
  std::set<std::pair<int, int>> shades;
  for (int row = 2; row <= 24; ++row) {
    const std::string line = Utf8ToCp437(kBoardRows[row - 2]).value();
    for (int i = 0; i < 49; ++i) {
      if (line[i] == 'o') marks.insert({row, 31 + i});
      // The shade character is byte 176. Where char is signed it reads as a negative number, so
      // without the cast the comparison would never hold.
      if (static_cast<unsigned char>(line[i]) == 176) shades.insert({row, 31 + i});
    }
  }
  // A set drops duplicates, so 40 track squares plus 16 home spots giving 56 entries proves that
  // no two share a cell. Comparing the sets then shows that each mark is accounted for and none is
  // left over.
  EXPECT_EQ(tracks.size(), 56u);
  EXPECT_EQ(tracks, marks);
  EXPECT_EQ(goals.size(), 16u);
  EXPECT_EQ(goals, shades);
  // Finished pawn 1 stands at the outer end of player 3's lane and at the inner
  // end of player 1's.
  EXPECT_EQ(GoalSquare(geometry, 3, 1), (ScreenCell{5, 55}));
  EXPECT_EQ(GoalSquare(geometry, 1, 1), (ScreenCell{15, 55}));
  // The track wraps after 40: 38 + 5 = 43 becomes 3, while 35 + 5 = 40 stays 40 and does not
  // become 0.
  EXPECT_EQ(SquareAhead(38, 5), 3);
  EXPECT_EQ(SquareAhead(35, 5), 40);
}

class DrawingTest : public ::testing::Test {
 protected:
  // Three players leave player 4 absent, which the test of the untouched home block relies on.
  DrawingTest() { game_.SetUpPlayers(3); }

  // Every cell as a character and attribute, to compare before and after.
  std::vector<std::pair<char, std::uint8_t>> Cells() const {
    // Row by row, 80 cells each, so a cell is found at (row - 1) * 80 + column - 1. Row 3, column
    // 35 is index 194.
    std::vector<std::pair<char, std::uint8_t>> cells;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        cells.emplace_back(game_.At(row, column), game_.Attribute(row, column));
      }
    }
    return cells;
  }
  // Prints a character and looks at the attribute it got, which shows whether the drawing function
  // put the text colours back. This overwrites row 25, column 1, so it has to come after any
  // comparison of the whole screen.
  void ExpectTextColoursCurrent() {
    Machine& machine = game_.test.machine;
    machine.MoveCursor(25, 1);
    machine.Print("x");
    EXPECT_EQ(game_.Attribute(25, 1), 0x4C);
  }

  testing::GameFixture game_;
};

// Position 0 is at home, 1 to 40 a track square counted alike for all players, and 100 a finished
// pawn, whose goal square depends on its player and number.
TEST_F(DrawingTest, DrawPawnsPutsEachPawnOnItsHomeSpotTrackSquareOrGoalSquare) {
  struct Case {
    int player;
    int pawn;
    int position;
    ScreenCell cell;
  };
  const Case cases[] = {
      {1, 1, 0, {21, 35}},   {3, 4, 0, {5, 75}},   {1, 1, 100, {15, 55}}, {1, 4, 100, {21, 55}},
      {2, 1, 100, {13, 38}}, {3, 1, 100, {5, 55}}, {3, 2, 1, {23, 51}},   {2, 3, 20, {3, 55}},
      {1, 2, 30, {13, 75}},  {2, 4, 40, {23, 55}},
  };
  for (const Case& c : cases) {
    GameState& state = game_.context.game;
    // Removes the pawn placed by the previous case. The player count goes with it and must be set
    // again.
    state = GameState{};
    state.PlayerCount = 3;
    state.PawnPosition[c.player][c.pawn] = c.position;
    DrawPawns(game_.context);
    EXPECT_EQ(game_.At(c.cell.row, c.cell.column), '0' + c.pawn)
        << "player " << c.player << " pawn " << c.pawn << " at " << c.position;
    const std::uint8_t colours[4] = {0, 0x0F, 0x0E, 0x02};
    EXPECT_EQ(game_.Attribute(c.cell.row, c.cell.column), colours[c.player]);
  }
  ExpectTextColoursCurrent();
}

TEST_F(DrawingTest, DrawPawnsLeavesAbsentPlayersHomeBlocksAlone) {
  DrawPawns(game_.context);
  for (int pawn = 1; pawn <= 4; ++pawn) {
    const ScreenCell spot = kHomeSpots[4][pawn];
    EXPECT_EQ(game_.At(spot.row, spot.column), 'o');
  }
}

TEST_F(DrawingTest, ClearHomeBlockBlanksOnlyTheThreeBySixArea) {
  // The top left cell of each block, which is also the home spot of pawn 1. For player 1 the block
  // is rows 21 to 23, columns 35 to 40.
  const ScreenCell corners[5] = {{}, {21, 35}, {3, 35}, {3, 71}, {21, 71}};
  for (int player = 1; player <= 4; ++player) {
    game_.context.game.CurrentPlayer = player;
    // Taken anew for each player, since the blocks cleared earlier stay blank.
    const auto before = Cells();
    ClearHomeBlock(game_.context);
    const auto after = Cells();
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const auto index = static_cast<std::size_t>((row - 1) * 80 + column - 1);
        const bool inside = row >= corners[player].row && row < corners[player].row + 3 &&
                            column >= corners[player].column && column < corners[player].column + 6;
        if (inside) {
          EXPECT_EQ(after[index], (std::pair<char, std::uint8_t>{' ', 0x2E}))
              << "player " << player << " " << row << "," << column;
        } else {
          EXPECT_EQ(after[index], before[index])
              << "player " << player << " " << row << "," << column;
        }
      }
    }
    ExpectTextColoursCurrent();
  }
}

TEST_F(DrawingTest, DrawDieShowsEachFaceInAFreshBox) {
  struct Case {
    int value;
    // The bars stand in for the double vertical line and are exchanged for it before the
    // comparison.
    const char* rows[3];  // columns 1 to 11 of rows 6 to 8
  };
  // Values outside 1 to 6, here 0 and 7, must give an empty box.
  const Case cases[] = {
      {1, {"|         |", "|    o    |", "|         |"}},
      {2, {"| o       |", "|         |", "|       o |"}},
      {3, {"| o       |", "|    o    |", "|       o |"}},
      {4, {"| o     o |", "|         |", "| o     o |"}},
      {5, {"| o     o |", "|    o    |", "| o     o |"}},
      {6, {"| o     o |", "| o     o |", "| o     o |"}},
      {0, {"|         |", "|         |", "|         |"}},
      {7, {"|         |", "|         |", "|         |"}},
  };
  Machine& machine = game_.test.machine;
  for (const Case& c : cases) {
    // Something to wipe: a full face and the throw prompt beside the box.
    game_.context.game.DieValue = 6;
    DrawDie(game_.context);
    machine.MoveCursor(7, 1);
    // The 17 characters run over the box and on to column 17, so the redraw has to wipe cells
    // beside the box too.
    machine.Print("Druk op een toets");
    game_.context.game.DieValue = c.value;
    DrawDie(game_.context);
    EXPECT_EQ(game_.Row(5).substr(0, 11), "\xC9" + std::string(9, '\xCD') + "\xBB");
    EXPECT_EQ(game_.Row(9).substr(0, 11), "\xC8" + std::string(9, '\xCD') + "\xBC");
    for (int i = 0; i < 3; ++i) {
      std::string expected = c.rows[i];
      expected.front() = expected.back() = '\xBA';
      EXPECT_EQ(game_.Row(6 + i).substr(0, 11), expected) << "face " << c.value;
    }
    for (int row = 5; row <= 9; ++row) {
      // Columns 12 to 30 must be blank, up to the left edge of the board.
      EXPECT_EQ(game_.Row(row).substr(11, 19), std::string(19, ' ')) << row;
      EXPECT_EQ(game_.Attribute(row, 1), 0x19);
      EXPECT_EQ(game_.Attribute(row, 12), 0x4C);
    }
    ExpectTextColoursCurrent();
  }
}

}  // namespace
}  // namespace kegel

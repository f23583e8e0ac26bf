/*
 * Drives a Machine through printing, scrolling, cursor moves, colours and mode changes, then reads
 * characters, cursor and frame snapshots back to pin down the PC screen's rules. Rows 1 to 24
 * scroll while row 25 stays put, and a line filled at the bottom scrolls only when more output
 * follows. Positions count from 1, but the cells of a snapshot count from 0. A snapshot shows one
 * moment, so the tests take a new one after the changes they check.
 */
#include <gtest/gtest.h>

#include "pc/failure.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

using testing::TestMachine;

// Marks rows 1-25 with their own letter so scrolling shows.
void MarkRows(Machine& machine) {
  // Row 1 gets 'A' and row 25 gets 'Y', so the letter on row 1 counts the scrolls: 'B' after one,
  // 'C' after two. The cursor ends up on row 25, so callers must place it themselves.
  for (int row = 1; row <= 25; ++row) {
    machine.MoveCursor(row, 1);
    machine.Print(std::string(1, static_cast<char>('A' + row - 1)));
  }
}

TEST(TextScreen, PrintingRules) {
  struct Case {
    const char* name;
    int row, column;
    int length;
    bool endLine;
    int cursorRow, cursorColumn;
    char firstRow;  // what row 1 starts with afterwards: 'A' unscrolled, 'B' after one scroll
  };
  // Text that doesn't fit on the rest of a row starts on the next one: 20 characters from column
  // 70 would reach column 89, so they take columns 1-20 of row 4. A full row 24 only leaves a wrap
  // pending; the line end then scrolls once for that wrap and once for itself, which gives 'C'.
  const Case cases[] = {
      {"80 blanks from row 4 then a line end", 4, 1, 80, true, 6, 1, 'A'},
      {"49 characters on row 24 without line end", 24, 31, 49, false, 24, 80, 'A'},
      {"49 characters on row 24 with line end", 24, 31, 49, true, 24, 1, 'B'},
      {"75 characters from row 25 column 2", 25, 2, 75, false, 25, 77, 'A'},
      {"20 characters from column 70 move to the next row", 3, 70, 20, false, 4, 21, 'A'},
      {"80 characters on row 23 wrap to row 24", 23, 1, 80, false, 24, 1, 'A'},
      {"a full row 24 leaves the wrap pending", 24, 1, 80, false, 24, 1, 'A'},
      {"a full row 24 and a line end scroll twice", 24, 1, 80, true, 24, 1, 'C'},
      {"81 characters from row 25 scroll once", 25, 1, 81, false, 24, 2, 'B'},
  };
  for (const Case& c : cases) {
    TestMachine test;
    Machine& m = test.machine;
    MarkRows(m);
    m.MoveCursor(c.row, c.column);
    m.Print(std::string(static_cast<std::size_t>(c.length), 'x'));
    if (c.endLine) m.EndLine();
    EXPECT_EQ(m.CursorRow(), c.cursorRow) << c.name;
    EXPECT_EQ(m.CursorColumn(), c.cursorColumn) << c.name;
    EXPECT_EQ(m.ReadCharacter(1, 1), c.firstRow) << c.name;
    // Row 25 keeps its 'Y' through each scroll. Only text starting in its first column replaces
    // the letter; the case from column 2 leaves it.
    EXPECT_EQ(m.ReadCharacter(25, 1), c.row == 25 && c.column == 1 ? 'x' : 'Y') << c.name;
  }
}

TEST(TextScreen, TwentyCharactersFromColumnSeventyStartTheNextRow) {
  TestMachine test;
  test.machine.MoveCursor(3, 70);
  test.machine.Print("abcdefghijklmnopqrst");
  // Row 3 stays blank because the string moves as a whole instead of being split at column 80.
  EXPECT_EQ(test.Row(3), std::string(80, ' '));
  EXPECT_EQ(test.Row(4).substr(0, 21), "abcdefghijklmnopqrst ");
}

TEST(TextScreen, ScrollMovesRowsOneToTwentyFourOnlyAndBlanksInCurrentColours) {
  TestMachine test;
  Machine& m = test.machine;
  MarkRows(m);
  m.SetColours(14, 2);
  m.MoveCursor(24, 5);
  m.EndLine();
  EXPECT_EQ(m.ReadCharacter(1, 1), 'B');
  EXPECT_EQ(m.ReadCharacter(23, 1), 'X');
  EXPECT_EQ(m.ReadCharacter(24, 1), ' ');
  EXPECT_EQ(m.ReadCharacter(25, 1), 'Y');
  VideoFrame frame;
  m.Screen().Snapshot(frame);
  // Index 23 * 80 is row 24, column 1. The blanked row takes the colours set before the scroll:
  // background 2 in the high four bits and text colour 14 in the low four.
  EXPECT_EQ(frame.cells[23 * 80].attr, 0x2E);
}

TEST(TextScreen, PendingWrapScrollsOnlyWhenSomethingIsPrinted) {
  TestMachine test;
  Machine& m = test.machine;
  MarkRows(m);
  m.MoveCursor(25, 1);
  m.Print(std::string(80, 'z'));
  // The cursor already reports row 24, column 1, yet nothing has scrolled: the full row 25 owes a
  // scroll that the next character pays.
  EXPECT_EQ(m.ReadCharacter(1, 1), 'A');
  EXPECT_EQ(m.CursorRow(), 24);
  EXPECT_EQ(m.CursorColumn(), 1);
  m.Print("q");
  EXPECT_EQ(m.ReadCharacter(1, 1), 'B');
  EXPECT_EQ(m.ReadCharacter(24, 1), 'q');
  EXPECT_EQ(test.Row(25), std::string(80, 'z'));
  // Moving the cursor cancels a pending wrap.
  m.MoveCursor(24, 1);
  m.Print(std::string(80, 'w'));
  m.MoveCursor(10, 1);
  m.Print("k");
  // The 'B' comes from the scroll that "q" caused. Had the wrap after the 'w' row survived the
  // move to row 10, "k" would have scrolled again and left 'C' here.
  EXPECT_EQ(m.ReadCharacter(1, 1), 'B');
}

TEST(TextScreen, PrintBlanksIgnoresLineFittingAndTakesTheCountModuloEighty) {
  TestMachine test;
  Machine& m = test.machine;
  m.MoveCursor(25, 1);
  m.Print(std::string(80, '#'));
  m.MoveCursor(25, 2);
  m.PrintBlanks(78);
  // 78 blanks from column 2 cover columns 2 to 79, so the '#' at either end survives.
  EXPECT_EQ(test.Row(25), "#" + std::string(78, ' ') + "#");
  EXPECT_EQ(m.CursorColumn(), 80);
  m.MoveCursor(5, 1);
  m.PrintBlanks(80);
  // 80 modulo 80 is 0, so nothing is printed and the cursor stays.
  EXPECT_EQ(m.CursorColumn(), 1);
  m.PrintBlanks(30);
  EXPECT_EQ(m.CursorColumn(), 31);
  m.MoveCursor(6, 70);
  m.PrintBlanks(20);
  EXPECT_EQ(m.CursorRow(), 7);
  // Unlike Print, the blanks split over the rows: 11 fill columns 70 to 80 of row 6, and the other
  // 9 leave the cursor in column 10.
  EXPECT_EQ(m.CursorColumn(), 10);
}

TEST(TextScreen, CursorPositionsOutsideTheScreenFail) {
  TestMachine test;
  Machine& m = test.machine;
  struct Case {
    int row, column;
    bool fails;
  };
  const Case cases[] = {{25, 80, false}, {26, 1, true}, {1, 81, true}, {0, 1, true}, {1, 0, true}};
  for (const Case& c : cases) {
    bool failed = false;
    try {
      m.MoveCursor(c.row, c.column);
    } catch (const Failure& failure) {
      // A Failure with another number leaves this false, so a refused position must give number 5.
      failed = failure.Number() == 5;
    }
    EXPECT_EQ(failed, c.fails) << c.row << "," << c.column;
    // Reading a character must refuse exactly the positions that moving the cursor refuses.
    EXPECT_EQ(failed, [&] {
      try {
        m.ReadCharacter(c.row, c.column);
        return false;
      } catch (const Failure&) {
        return true;
      }
    }());
  }
}

TEST(TextScreen, ColoursAndModes) {
  TestMachine test;
  Machine& m = test.machine;
  m.SetColours(16 + 12, 9, 12);
  m.Print("a");
  VideoFrame frame;
  m.Screen().Snapshot(frame);
  EXPECT_EQ(frame.cells[0].attr, 0x80 | 0x1C);  // blink, background 9 shown as 1
  EXPECT_EQ(frame.border, 12);
  // The border shows as a colour value too: 60 is the six-bit EGA value of colour 12.
  EXPECT_EQ(frame.borderValue, 60);
  // The text colour has a range twice as wide, since adding 16 means blinking: 28 passed above and
  // 32 fails. Background and border fail from 16 on.
  EXPECT_THROW(m.SetColours(32), Failure);
  EXPECT_THROW(m.SetColours(1, 16), Failure);
  EXPECT_THROW(m.SetColours(1, 1, 16), Failure);
  m.SelectScreenMode(12);
  m.Screen().Snapshot(frame);
  EXPECT_EQ(frame.mode, 12);
  EXPECT_EQ(frame.border, 0);
  EXPECT_EQ(m.Screen().ReadPixels([](const PixelScreen& s) { return s.lastPoint; }),
            (Point{320, 240}));
  // On this graphics screen a background is refused, while a text colour alone is accepted.
  EXPECT_THROW(m.SetColours(1, 1), Failure);
  m.SelectScreenMode(0);
  EXPECT_EQ(m.CursorRow(), 1);

  TestMachine hercules(Adapter::kHercules);
  EXPECT_THROW(hercules.machine.SelectScreenMode(12), Failure);
  hercules.machine.SelectScreenMode(2);
  hercules.machine.Screen().Snapshot(frame);
  EXPECT_EQ(frame.width, 720);
  EXPECT_EQ(frame.height, 348);
}

TEST(TextScreen, PaletteEntriesTakeLowBitsAndEntryZeroSetsTheBorder) {
  TestMachine test;
  Machine& m = test.machine;
  m.SetPalette(14, 64);
  m.SetPalette(2, -1);
  m.SetPalette(17, 9);
  m.SetPalette(0, 33);
  VideoFrame frame;
  m.Screen().Snapshot(frame);
  // Entries keep six bits of the value, so 64 becomes 0; -1 leaves entry 2 as it was; and the
  // entry number keeps four bits, so 17 means entry 1.
  EXPECT_EQ(frame.palette[14], 0);
  EXPECT_EQ(frame.palette[2], 2);
  EXPECT_EQ(frame.palette[1], 9);
  EXPECT_EQ(frame.palette[0], 33);
  EXPECT_EQ(frame.borderValue, 33);
  m.SelectScreenMode(0);
  m.Screen().Snapshot(frame);
  EXPECT_EQ(frame.palette, kStandardPalette);

  TestMachine hercules(Adapter::kHercules);
  hercules.machine.SetPalette(1, 5);
  hercules.machine.Screen().Snapshot(frame);
  // A Hercules adapter ignores the change without failing.
  EXPECT_EQ(frame.palette, kStandardPalette);
}

TEST(TextScreen, TextOnAGraphicsScreenFillsItsCellsAndScrolls) {
  TestMachine test;
  Machine& m = test.machine;
  m.SelectScreenMode(12);
  m.SetColours(14);
  m.MoveCursor(2, 3);
  m.Print("\xDB");  // full block: every pixel of the 8 x 16 cell in the text colour
  auto pixel = [&](int x, int y) {
    return m.Screen().ReadPixels([&](const PixelScreen& s) { return s.At(x, y); });
  };
  // Row 2, column 3 covers x 16 to 23 and y 16 to 31; x 24 is the first pixel beyond the cell.
  EXPECT_EQ(pixel(16, 16), 14);
  EXPECT_EQ(pixel(23, 31), 14);
  EXPECT_EQ(pixel(24, 16), 0);
  EXPECT_EQ(m.ReadCharacter(2, 3), 0xDB);
  m.MoveCursor(24, 1);
  m.EndLine();
  // One scroll moves the picture up by 16 pixels, one text row, and the readable character goes
  // along with it.
  EXPECT_EQ(pixel(16, 0), 14);
  EXPECT_EQ(pixel(16, 16), 0);
  EXPECT_EQ(m.ReadCharacter(1, 3), 0xDB);
}

}  // namespace
}  // namespace kegel

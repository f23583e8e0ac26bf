/*
 * Tests line input in two layers: FirstLineItem cuts the first item out of a finished line, and
 * ReadLine turns queued keys into an edited, echoed line and returns its first item.
 */
#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/text/line_items.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

TEST(LineItems, FirstItemRules) {
  struct Case {
    const char* line;
    const char* item;
  };
  // A comma ends an unquoted item, whose trailing blanks stay; a quote counts only at the start.
  const Case cases[] = {
      {"Anna", "Anna"},
      {"   Anna", "Anna"},
      {"\t\nAnna", "Anna"},
      {"Anna, Bert", "Anna"},
      {"Anna  ,x", "Anna  "},
      {"\"Anna, Bert\" rest", "Anna, Bert"},
      {"  \"open quote", "open quote"},
      {"a\"b", "a\"b"},
      {"    ", ""},
      {"", ""},
      {",", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstLineItem(c.line), c.item) << c.line;
}

TEST(ReadLine, EchoesEditsAndReturnsTheFirstItem) {
  testing::TestMachine test;
  Machine& m = test.machine;
  m.MoveCursor(3, 1);
  m.Print("Naam");
  // Escape empties the line, so only "Jan,z" remains on screen, and the result stops at the comma.
  test.Keys({"a", "b", "c", "\b", Keyboard::Extended(scan::kLeft), "x",
             Keyboard::Extended(scan::kF1), "\x1b", "J", "a", "n", ",", "z", "\r"});
  EXPECT_EQ(m.ReadLine(), "Jan");
  EXPECT_EQ(test.Row(3).substr(0, 12), "Naam? Jan,z ");
  EXPECT_EQ(m.CursorRow(), 4);
  EXPECT_EQ(m.CursorColumn(), 1);
}

TEST(ReadLine, TakesAtMost255Characters) {
  testing::TestMachine test;
  Machine& m = test.machine;
  for (int i = 0; i < 300; ++i) m.Keys().Push("q");
  m.Keys().Push("\b");
  m.Keys().Push("r");
  m.Keys().Push("\r");
  // The line is full at 255, so backspace leaves 254 and r fills the last place.
  EXPECT_EQ(m.ReadLine(), std::string(254, 'q') + "r");
}

}  // namespace
}  // namespace kegel

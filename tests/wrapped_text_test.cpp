/*
 * Checks WrappedLines against a table of texts, widths and expected lines, including exact fits,
 * extra spaces, overlong words and empty text.
 */
#include "hostkit/display/wrapped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kegel {
namespace {

TEST(WrappedText, BreaksBetweenWordsWithinTheWidth) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  // At width 4 the leftover "e" of "kegelrace" stands alone, since "e een" would take 5.
  const Case cases[] = {
      {"Maak de terminal minstens 80 x 25 om te spelen (hij is nu 60 x 20).",
       60,
       {"Maak de terminal minstens 80 x 25 om te spelen (hij is nu 60", "x 20)."}},
      {"een twee drie", 13, {"een twee drie"}},
      {"een twee drie", 12, {"een twee", "drie"}},
      {"  een   twee  ", 20, {"een twee"}},
      {"kegelrace een", 4, {"kege", "lrac", "e", "een"}},
      {"\xc3\xa9\xc3\xa9n twee", 3, {"\xc3\xa9\xc3\xa9n", "twe", "e"}},  // "één": 3 characters
      {"", 10, {}},
  };
  // A mismatch doesn't stop the loop, so the streamed text tells which case failed.
  for (const Case& c : cases) EXPECT_EQ(WrappedLines(c.text, c.width), c.lines) << c.text;
}

}  // namespace
}  // namespace kegel

#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace kegel {
namespace {

TEST(NumberText, PrintedFormHasSignPositionAndTrailingBlank) {
  struct Case {
    double value;
    const char* printed;
  };
  const Case cases[] = {{0, " 0 "},   {1, " 1 "},    {53, " 53 "},      {-3, "-3 "},
                        {14, " 14 "}, {0.5, " .5 "}, {-1.25, "-1.25 "}, {1234567, " 1234567 "}};
  for (const Case& c : cases) {
    EXPECT_EQ(PrintedForm(c.value), c.printed) << c.value;
    EXPECT_EQ(NumberToText(c.value) + " ", c.printed) << c.value;
  }
}

TEST(NumberText, TextToNumberReadsTheLongestNumberPrefix) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"", 0},      {"a", 0},      {"7", 7},    {"4x", 4},
                        {"  12", 12}, {"-3", -3},    {"+2", 2},   {"1.5", 1.5},
                        {".5", 0.5},  {"1e3", 1000}, {"1e", 1},   {"2.5E-1z", 0.25},
                        {"-", 0},     {"12 3", 12},  {"\x1b", 0}, {"0", 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << c.text;
}

TEST(NumberText, LowerCaseCoversTheCodePageCapitals) {
  EXPECT_EQ(LowerCase("Speler ABCxyz 1"), "speler abcxyz 1");
  // Ç Ä Å É Ö Ü Ñ become ç ä å é ö ü ñ; other codes stay.
  EXPECT_EQ(LowerCase("\x80\x8E\x8F\x90\x99\x9A\xA5\x92\xE1"),
            "\x87\x84\x86\x82\x94\x81\xA4\x92\xE1");
  EXPECT_EQ(LowerCase("J\x8Eger"), LowerCase("j\x84GER"));
}

TEST(NumberText, WholePartAndRounding) {
  EXPECT_EQ(WholePart(5.999), 5);
  EXPECT_EQ(WholePart(-0.5), -1);
  struct Case {
    double value;
    long whole;
  };
  const Case cases[] = {{0.5, 0},
                        {1.5, 2},
                        {2.5, 2},
                        {2.6, 3},
                        {-1.5, -2},
                        {-2.5, -2},
                        {7, 7},
                        {1e300, 1000000000000000},
                        {-1e300, -1000000000000000},
                        {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundToWhole(c.value), c.whole) << c.value;
}

}  // namespace
}  // namespace kegel

/*
 * Pins down how numbers become text, how text is read back as numbers, how letters are lowered and
 * how numbers are made whole. The tests share no state. Where rows of a table are compared, the
 * input goes into the failure message, so a broken row can be told from the others.
 */
#include "pc/text/number_text.h"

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
    // NumberToText gives the same form without the trailing blank: 53 becomes " 53" and -3 becomes
    // "-3", so the sign position stays.
    EXPECT_EQ(NumberToText(c.value) + " ", c.printed) << c.value;
  }
}

TEST(NumberText, TextToNumberReadsTheLongestNumberPrefix) {
  struct Case {
    const char* text;
    double value;
  };
  // An exponent counts only with digits behind it: "1e" reads as 1, while "2.5E-1z" reads 2.5E-1
  // and stops at the z.
  const Case cases[] = {{"", 0},      {"a", 0},      {"7", 7},    {"4x", 4},
                        {"  12", 12}, {"-3", -3},    {"+2", 2},   {"1.5", 1.5},
                        {".5", 0.5},  {"1e3", 1000}, {"1e", 1},   {"2.5E-1z", 0.25},
                        {"-", 0},     {"12 3", 12},  {"\x1b", 0}, {"0", 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << c.text;
}

TEST(NumberText, TextToNumberOfAnyLengthIsRoundedAsAShortOne) {
  // Digits beyond what a double can tell apart still decide a tie, and
  // exponents of any length saturate instead of wrapping round.
  const std::string tie = "9007199254740993";  // 2^53 + 1: halfway, rounds to even
  struct Case {
    std::string text;
    double value;
  };
  // In the tie rows, 900 extra zeros with e-900 leave the value exactly halfway, so it goes to the
  // even ...992; one more digit 1 with e-901 lifts it just above halfway and gives ...994.
  const Case cases[] = {
      {tie, 9007199254740992.0},
      {tie + std::string(900, '0') + "e-900", 9007199254740992.0},
      {tie + std::string(900, '0') + "1e-901", 9007199254740994.0},
      {"0." + std::string(2000, '0') + "1e2001", 1},
      {std::string(3000, '0') + "25", 25},
      {"1e" + std::string(5000, '0') + "3", 1000},
      {"1e99999999999999999999", std::numeric_limits<double>::infinity()},
      {"-1e-99999999999999999999", -0.0},
      {"1" + std::string(400, '0'), std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToNumber(c.text), c.value) << c.text.substr(0, 40) << "... " << c.text.size();
  }
}

TEST(NumberText, LowerCaseCoversTheCodePageCapitals) {
  EXPECT_EQ(LowerCase("Speler ABCxyz 1"), "speler abcxyz 1");
  // Ç Ä Å É Ö Ü Ñ become ç ä å é ö ü ñ; other codes stay.
  EXPECT_EQ(LowerCase("\x80\x8E\x8F\x90\x99\x9A\xA5\x92\xE1"),
            "\x87\x84\x86\x82\x94\x81\xA4\x92\xE1");
  // Neither g nor G is a hex digit, so each escape ends after its two digits and the rest of the
  // word stays text.
  EXPECT_EQ(LowerCase("J\x8Eger"), LowerCase("j\x84GER"));
}

TEST(NumberText, WholePartAndRounding) {
  EXPECT_EQ(WholePart(5.999), 5);
  EXPECT_EQ(WholePart(-0.5), -1);
  struct Case {
    double value;
    long whole;
  };
  // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Huge values stop at
  // 10^15 with their sign, and NaN gives 0.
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

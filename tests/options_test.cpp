/*
 * Checks how the program's command line becomes a set of options, and which sentence comes back
 * when it can't. The number parser is tried on bare words first; the tests after it go through one
 * helper that builds an argument array as main would get it and hands back either the options or a
 * reason. A result is tested for success before it is dereferenced or asked why, and that order
 * has to stay. Most checks are tables of word lists, so a new option or rule usually means a new
 * row.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/input/plain_number.h"

namespace kegel {
namespace {

// The refused words each break one rule: nothing at all, a letter after the number, a blank before
// it, and names that C's strtod would take as numbers. 1e999 is well formed but beyond the largest
// double, about 1.8e308, so it must come back empty and not as infinity.
TEST(PlainNumber, TakesOnlyAWholeWordThatIsOneFiniteNumber) {
  struct Case {
    const char* word;
    std::optional<double> value;
  };
  const Case cases[] = {{"3", 3},
                        {"-0.5", -0.5},
                        {"1e3", 1000},
                        {"0", 0},
                        {"", std::nullopt},
                        {"3x", std::nullopt},
                        {" 3", std::nullopt},
                        {"inf", std::nullopt},
                        {"nan", std::nullopt},
                        {"1e999", std::nullopt}};
  // Both sides are optionals, so a refused word passes only if the parser gives no value; a 0
  // would fail, since 0 is itself a good answer for "0".
  for (const Case& c : cases) EXPECT_EQ(ParsePlainNumber(c.word), c.value) << c.word;
}

// The list is taken by value, so putting the program's name in front leaves the caller's words
// alone. The array has no closing null pointer; its count alone tells where it ends.
Result<Options> Parse(std::vector<const char*> words) {
  // Stands where argv[0] does. An empty list thus becomes a count of 1 and parses without
  // complaint.
  words.insert(words.begin(), "kegelrace");
  return ParseOptions(static_cast<int>(words.size()), words.data());
}

TEST(Options, ReadsEveryOptionWithItsValue) {
  const auto window = Parse({"--windowed", "--adapter", "hercules", "--mute", "--volume", "40"});
  ASSERT_TRUE(window) << window.Why();
  const Options& w = *window;
  // Compared with false and not tested as a condition: the field can also be empty, for a command
  // line that names neither window form, and an optional holding false counts as true in a
  // condition.
  EXPECT_EQ(w.fullScreen, false);
  EXPECT_EQ(w.mute, true);
  EXPECT_EQ(w.volume, 40);
  EXPECT_EQ(w.adapter, Adapter::kHercules);
  EXPECT_FALSE(w.headless);

  // Half seconds are kept: 3600.5 is half a second past one in the morning.
  const auto headless = Parse({"--headless", "--bare", "--clock", "3600.5", "--wav", "out.wav"});
  ASSERT_TRUE(headless) << headless.Why();
  const Options& h = *headless;
  EXPECT_TRUE(h.headless);
  EXPECT_TRUE(h.bare);
  EXPECT_EQ(h.clockSeconds, 3600.5);
  EXPECT_EQ(h.wavPath, "out.wav");

  // --mute is accepted beside --terminal, while the refusals below turn it down beside --headless.
  const auto terminal = Parse({"--terminal", "--screen-reader", "--mute", "--computer", "1"});
  ASSERT_TRUE(terminal) << terminal.Why();
  EXPECT_TRUE(terminal->terminal);
  EXPECT_TRUE(terminal->screenReader);
  EXPECT_EQ(terminal->mute, true);
  EXPECT_EQ(terminal->computers, 1);
}

TEST(Options, RefusesBadValuesMissingValuesAndOptionsOfTheOtherHost) {
  // Some rows are wrong in themselves, such as 86400, one past the last second of a day. Others
  // are wrong only in their company: --clock 0 is in range but lacks --headless.
  const std::vector<std::vector<const char*>> cases = {{"--volume", "101"},
                                                       {"--volume", "5.5"},
                                                       {"--volume", "x"},
                                                       {"--volume"},
                                                       {"--clock", "86400"},
                                                       {"--clock", "-1"},
                                                       {"--adapter", "ega"},
                                                       {"--adapter"},
                                                       {"--wav"},
                                                       {"--headless", "--wav", ""},
                                                       {"--bare"},
                                                       {"--clock", "0"},
                                                       {"--headless", "--mute"},
                                                       {"--headless", "--windowed"},
                                                       {"--screen-reader"},
                                                       {"--terminal", "--headless"},
                                                       {"--terminal", "--fullscreen"},
                                                       {"--fast"}};
  for (const auto& words : cases) {
    std::string line;
    for (const char* word : words) line += std::string(word) + " ";
    const auto parsed = Parse(words);
    // Stops at the first row that is accepted, because the next check asks for a reason that only
    // a refusal has.
    ASSERT_FALSE(parsed) << line;
    EXPECT_FALSE(parsed.Why().empty()) << line;
  }
}

TEST(Options, ValuesComeAsTheNextWordOrAfterAnEqualsSign) {
  struct Case {
    std::vector<const char*> words;
    // Empty means the option was not given, which differs from a volume of 0, as the --volume=0
    // row shows.
    std::optional<int> volume;
    std::optional<Adapter> adapter;
    std::optional<Phosphor> phosphor;
    std::optional<bool> fullScreen;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {{"--volume", "50"}, 50, std::nullopt, std::nullopt, std::nullopt},
      {{"--volume=0"}, 0, std::nullopt, std::nullopt, std::nullopt},
      {{"--adapter=hercules", "--phosphor", "amber"},
       std::nullopt,
       Adapter::kHercules,
       Phosphor::kAmber,
       std::nullopt},
      {{"--phosphor=paperwhite", "--fullscreen"},
       std::nullopt,
       std::nullopt,
       Phosphor::kPaperWhite,
       true},
      // --windowed is the default said aloud; the last of the two counts.
      {{"--fullscreen", "--windowed"}, std::nullopt, std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.words);
    ASSERT_TRUE(parsed) << parsed.Why();
    const Options& options = *parsed;
    // All four fields are compared for every row, so an option that sets a field it shouldn't
    // touch is caught too.
    EXPECT_EQ(options.volume, c.volume);
    EXPECT_EQ(options.adapter, c.adapter);
    EXPECT_EQ(options.phosphor, c.phosphor);
    EXPECT_EQ(options.fullScreen, c.fullScreen);
  }
}

TEST(Options, ShortFormsAndTheHeadlessOnes) {
  const auto help = Parse({"-h"});
  ASSERT_TRUE(help) << help.Why();
  EXPECT_TRUE(help->help);
  const auto version = Parse({"-V"});
  ASSERT_TRUE(version) << version.Why();
  EXPECT_TRUE(version->version);
  // Mixes both ways of giving a value in one command line, and shows that --phosphor goes with
  // --headless although --fullscreen does not.
  const auto headless =
      Parse({"--headless", "--bare", "--clock=3600.5", "--wav", "out.wav", "--phosphor=white"});
  ASSERT_TRUE(headless) << headless.Why();
  const Options& options = *headless;
  EXPECT_TRUE(options.headless && options.bare);
  EXPECT_EQ(options.clockSeconds, 3600.5);
  EXPECT_EQ(options.wavPath, "out.wav");
  EXPECT_EQ(options.phosphor, Phosphor::kWhite);
}

TEST(Options, AnErrorIsOneSentenceNamingTheOption) {
  struct Case {
    std::vector<const char*> words;
    const char* error;
  };
  // "--bogus=1" is reported without its "=1", so the name ends at the equals sign. "--volume=" has
  // a value, the empty one, and gets the range sentence, while a bare "--volume" gets the
  // missing-value one. With "--volume=5" ahead of "--headless" the clash is still found, so it
  // can't be judged from the words read so far.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--volume"}, "--volume needs a value"},
      {{"--volume=101"}, "--volume takes a whole number from 0 to 100, not '101'"},
      {{"--volume", "half"}, "--volume takes a whole number from 0 to 100, not 'half'"},
      {{"--volume="}, "--volume takes a whole number from 0 to 100, not ''"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"--adapter", "ega"}, "--adapter takes vga, hercules or cga, not 'ega'"},
      {{"--phosphor=blue"}, "--phosphor takes white, paperwhite, green or amber, not 'blue'"},
      {{"--clock", "90000", "--headless"},
       "--clock takes seconds since midnight (0 to 86399), not '90000'"},
      {{"--clock=5"}, "--clock is for --headless only"},
      {{"--headless", "--fullscreen"}, "--fullscreen is for the window, not for --headless"},
      {{"--volume=5", "--headless"}, "--volume is for the window, not for --headless"},
      {{"--join", "http://example.org/?room=new"},
       "--join: 'http://example.org/?room=new' is no room's address (its room code is not one; "
       "give http://HOST:PORT/?room=CODE or http://HOST:PORT/?join=CODE)"},
      {{"--join=example.org/?room=abc"},
       "--join: 'example.org/?room=abc' is no room's address (it does not start with http://; "
       "give http://HOST:PORT/?room=CODE or http://HOST:PORT/?join=CODE)"},
      {{"--terminal", "--computer", "1", "--join", "http://example.org/?room=abc"},
       "--join plays in a room of the server: no --headless, --serve, --computer, --record or "
       "--replay"},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.words);
    ASSERT_FALSE(parsed) << c.error;
    // The whole sentence is compared, so a changed wording in the parser needs the same change in
    // this table.
    EXPECT_EQ(parsed.Why(), c.error);
  }
}

}  // namespace
}  // namespace kegel

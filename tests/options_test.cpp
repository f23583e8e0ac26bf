#include "frame/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace kegel {
namespace {

std::variant<Options, std::string> Parse(std::vector<const char*> words) {
  words.insert(words.begin(), "kegelrace");
  return ParseOptions(static_cast<int>(words.size()), words.data());
}

TEST(Options, ValuesComeAsTheNextWordOrAfterAnEqualsSign) {
  struct Case {
    std::vector<const char*> words;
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
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<std::string>(parsed);
    const Options& options = std::get<Options>(parsed);
    EXPECT_EQ(options.volume, c.volume);
    EXPECT_EQ(options.adapter, c.adapter);
    EXPECT_EQ(options.phosphor, c.phosphor);
    EXPECT_EQ(options.fullScreen, c.fullScreen);
  }
}

TEST(Options, ShortFormsAndTheHeadlessOnes) {
  const auto help = Parse({"-h"});
  ASSERT_TRUE(std::holds_alternative<Options>(help));
  EXPECT_TRUE(std::get<Options>(help).help);
  const auto version = Parse({"-V"});
  ASSERT_TRUE(std::holds_alternative<Options>(version));
  EXPECT_TRUE(std::get<Options>(version).version);
  const auto headless =
      Parse({"--headless", "--bare", "--clock=3600.5", "--wav", "out.wav", "--phosphor=white"});
  ASSERT_TRUE(std::holds_alternative<Options>(headless)) << std::get<std::string>(headless);
  const Options& options = std::get<Options>(headless);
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
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.words);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.error;
    EXPECT_EQ(std::get<std::string>(parsed), c.error);
  }
}

}  // namespace
}  // namespace kegel

#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plain_number.h"

namespace kegel {
namespace {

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
  for (const Case& c : cases) EXPECT_EQ(ParsePlainNumber(c.word), c.value) << c.word;
}

std::variant<Options, std::string> Parse(std::vector<const char*> words) {
  words.insert(words.begin(), "kegelrace");
  return ParseOptions(static_cast<int>(words.size()), words.data());
}

TEST(Options, ReadsEveryOptionWithItsValue) {
  const auto window = Parse({"--windowed", "--adapter", "hercules", "--mute", "--volume", "40"});
  ASSERT_TRUE(std::holds_alternative<Options>(window));
  const Options& w = std::get<Options>(window);
  EXPECT_TRUE(w.windowed);
  EXPECT_TRUE(w.mute);
  EXPECT_EQ(w.volume, 40);
  EXPECT_EQ(w.adapter, Adapter::kHercules);
  EXPECT_FALSE(w.headless);

  const auto headless = Parse({"--headless", "--bare", "--clock", "3600.5", "--wav", "out.wav"});
  ASSERT_TRUE(std::holds_alternative<Options>(headless));
  const Options& h = std::get<Options>(headless);
  EXPECT_TRUE(h.headless);
  EXPECT_TRUE(h.bare);
  EXPECT_EQ(h.clockSeconds, 3600.5);
  EXPECT_EQ(h.wavPath, "out.wav");
}

TEST(Options, RefusesBadValuesMissingValuesAndOptionsOfTheOtherHost) {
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
                                                       {"--fast"}};
  for (const auto& words : cases) {
    std::string line;
    for (const char* word : words) line += std::string(word) + " ";
    const auto parsed = Parse(words);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << line;
    EXPECT_FALSE(std::get<std::string>(parsed).empty()) << line;
  }
}

}  // namespace
}  // namespace kegel

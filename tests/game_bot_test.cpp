#include "tests/support/game_bot.h"

#include <gtest/gtest.h>

namespace kegel {
namespace {

using testing::BotOptions;
using testing::BotResult;
using testing::PlayWithBot;

std::string Faults(const BotResult& result) {
  std::string text;
  for (const std::string& fault : result.faults) text += fault + "\n";
  return text;
}

void ExpectCleanRun(const BotResult& result, int games) {
  EXPECT_TRUE(result.faults.empty()) << Faults(result);
  EXPECT_EQ(result.gamesWon, games);
  EXPECT_EQ(result.exitCode, 0) << "the exit page after \"N\"";
}

// Each session plays a game to a win, asks for another, plays that one to a
// win and stops at the exit page; the clock seeds the throws.
class SeededGames : public ::testing::TestWithParam<double> {};

TEST_P(SeededGames, FourPlayersPlayToAWinAReplayAndTheExitPage) {
  BotOptions options;
  options.clock = GetParam();
  options.games = 2;
  ExpectCleanRun(PlayWithBot(options), 2);
}

TEST_P(SeededGames, WrongKeysColourSettingsAndTheQuitQuestionChangeNoRule) {
  BotOptions options;
  options.clock = GetParam() + 0.5;
  options.games = 2;
  options.fiddle = true;
  ExpectCleanRun(PlayWithBot(options), 2);
}

INSTANTIATE_TEST_SUITE_P(Clocks, SeededGames,
                         ::testing::Values(0, 1, 3600, 29999.5, 43200, 50000, 72000, 86399));

TEST(GameBot, TwoThreeAndFourPlayersInColourAndMonochrome) {
  struct Case {
    Adapter adapter;
    int players;
  };
  const Case cases[] = {
      {Adapter::kVga, 2}, {Adapter::kVga, 3}, {Adapter::kHercules, 4}, {Adapter::kHercules, 2}};
  for (const Case& c : cases) {
    BotOptions options;
    options.clock = 777 + c.players;
    options.adapter = c.adapter;
    options.players = c.players;
    options.fiddle = true;
    SCOPED_TRACE(c.players);
    ExpectCleanRun(PlayWithBot(options), 1);
  }
}

TEST(GameBot, TheClockMakesAGameRepeatableAndSeedsIt) {
  BotOptions options;
  options.clock = 4321;
  const BotResult first = PlayWithBot(options);
  const BotResult again = PlayWithBot(options);
  EXPECT_EQ(first.throws, again.throws);
  EXPECT_EQ(first.captures, again.captures);
  options.clock = 4322;
  const BotResult other = PlayWithBot(options);
  EXPECT_NE(first.throws, other.throws);
}

TEST(GameBot, TheBotMeetsEveryKindOfThrow) {
  // Over a handful of games every rule of play has come up, so the checks of
  // the seeded games above did see them.
  BotResult total;
  for (double clock : {10.0, 20.0, 30.0, 40.0}) {
    BotOptions options;
    options.clock = clock;
    options.fiddle = true;
    const BotResult result = PlayWithBot(options);
    total.captures += result.captures;
    total.refusals += result.refusals;
    total.sixMenus += result.sixMenus;
    total.colourSettings += result.colourSettings;
    total.finishes += result.finishes;
  }
  EXPECT_GT(total.captures, 0);
  EXPECT_GT(total.refusals, 0);
  EXPECT_GT(total.sixMenus, 0);
  EXPECT_GT(total.colourSettings, 0);
  EXPECT_GE(total.finishes, 16);
}

}  // namespace
}  // namespace kegel

/*
 * Checks the questions that start a game: how many play, and what each of them is called. The
 * count is tested from outside, by a script whose answers are cut back into screens. The names are
 * tested by calling RunPlayerSetup directly, which needs every key of a case queued before the
 * call. One fixture serves all name cases, so the game state is reset before each.
 */
#include "play/player_setup.h"

#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"
#include "tests/support/shown_screen.h"

namespace kegel {
namespace {

TEST(PlayerSetup, TheCountIsAskedUntilItIs2To4AndF10AsksToStop) {
  // The first two keys end the opening and the title, or are answers that
  // repeat the question.
  const auto result = testing::RunScript(
      "key x y\nrun\nscreen\nattrs\nkey 5\nrun\nscreen\nattrs\nkey 1 f10\nrun\nscreen\nattrs\n"
      "key n 3\nrun\nscreen\nattrs\n");
  // Each "waiting" status line is followed by 25 rows and an "ok" for the screen, so the
  // attributes begin 27 lines after the status.
  std::vector<testing::ShownScreen> shown;
  for (std::size_t at = 0; at < result.lines.size(); ++at) {
    if (result.lines[at].rfind("waiting", 0) == 0) {
      shown.push_back(testing::ParseScreen(result.lines, at + 1, at + 27));
    }
  }
  ASSERT_EQ(shown.size(), 4u);
  // After the title, after the refused 5, and after the refused 1 with F10, the same question must
  // still stand.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[i].Trimmed(1), "Hoeveel spelers?") << i;
    EXPECT_EQ(shown[i].Attribute(1, 1), 0x19) << i;
    // The question is 16 characters long, so column 17 is the first cell after it and must have
    // kept the plain colour.
    EXPECT_EQ(shown[i].Attribute(1, 17), 0x07) << i;
    EXPECT_EQ(shown[i].Trimmed(2), "") << i;
  }
  EXPECT_EQ(shown[2].Trimmed(23), "Stoppen Ja / Nee ?");
  // Three blue bars, the first asking the first name.
  EXPECT_EQ(shown[3].Trimmed(1), "Speler 1 , mag ik je naam even?");
  // The n takes the quit question away, and the 3 behind it is then taken as the count.
  EXPECT_EQ(shown[3].Trimmed(23), "");
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(shown[3].Attribute(row, column), row <= 3 ? 0x19 : 0x07) << row << "," << column;
    }
  }
}

class PlayerSetupTest : public ::testing::Test {
 protected:
  // Queues keys: '\x01' stands for F10 and '\x02' for the left arrow.
  void Keys(const std::string& keys) {
    for (char c : keys) {
      if (c == '\x01') {
        game_.test.machine.Keys().Push(Keyboard::Extended(scan::kF10));
      } else if (c == '\x02') {
        game_.test.machine.Keys().Push(Keyboard::Extended(scan::kLeft));
      } else {
        game_.test.machine.Keys().Push(std::string(1, c));
      }
    }
  }

  testing::GameFixture game_;
};

TEST_F(PlayerSetupTest, NamesAreCutDefaultedAndRefusedWhenTheyDifferOnlyInCapitals) {
  struct Case {
    const char* what;
    std::string keys;
    // The names expected at the end; their number is also the player count expected.
    std::vector<std::string> names;
  };
  // A refused name costs its keys and the same player is asked again: of Anna, ANNA, aNnA, Annabel
  // and Bob the second and third are refused, leaving three names. A default can be refused too:
  // once player 1 is "speler 2", the empty answer of player 2 clashes with it and Tom is taken.
  const Case cases[] = {
      {"defaults", "3\r\r\r", {"Speler 1", "Speler 2", "Speler 3"}},
      {"cut to 14", "2Abcdefghijklmnopqrst\r\r", {"Abcdefghijklmn", "Speler 2"}},
      {"255 characters typed",
       "2" + std::string(300, 'x') + "\r\r",
       {std::string(14, 'x'), "Speler 2"}},
      {"capitals only", "3Anna\rANNA\raNnA\rAnnabel\rBob\r", {"Anna", "Annabel", "Bob"}},
      {"code page capitals",
       "4\x8Esa\r\x84sa\r\x90va\r\x82va\r\x94la\r\x99la\rTom\r",
       {"\x8Esa", "\x90va", "\x94la", "Tom"}},
      {"a name beginning with another", "2Jan\rJanneke\r", {"Jan", "Janneke"}},
      {"comma and quotes", "3Jan, Piet\r\"Jan, Piet\"\r\"Kees\r", {"Jan", "Jan, Piet", "Kees"}},
      {"leading and trailing blanks", "3   Kees\r    \rEva  ,x\r", {"Kees", "Speler 2", "Eva  "}},
      {"a typed default name", "2speler 2\r\rTom\r", {"speler 2", "Tom"}},
      {"editing keys and F10",
       "2Bx\bo\x02ob\r\x1bZzz\x1b"
       "E\x01va\r",
       {"Bob", "Eva"}},
  };
  for (const Case& c : cases) {
    game_.context.game = GameState{};
    Keys(c.keys);
    RunPlayerSetup(game_.context);
    const GameState& state = game_.context.game;
    ASSERT_EQ(state.PlayerCount, static_cast<int>(c.names.size())) << c.what;
    // All four seats are checked, so that a seat nobody plays is known to have no name and no
    // pawns at home.
    for (int player = 1; player <= 4; ++player) {
      const bool playing = player <= state.PlayerCount;
      EXPECT_EQ(state.PlayerName[player], playing ? c.names[player - 1] : "") << c.what;
      EXPECT_EQ(state.HomeCount[player], playing ? 4 : 0) << c.what;
      for (int pawn = 1; pawn <= 4; ++pawn) EXPECT_EQ(state.PawnPosition[player][pawn], 0);
    }
    EXPECT_EQ(state.CurrentPlayer, 1);
    // A key left over would mean that a name was accepted earlier than the case expects.
    EXPECT_TRUE(game_.test.machine.Keys().Empty()) << c.what;
    EXPECT_EQ(game_.Row(23).substr(0, 7), std::string(7, ' ')) << "no quit question";
  }
}

}  // namespace
}  // namespace kegel

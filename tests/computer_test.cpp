// Computer players: the strategy's choices as a table, and whole games in
// which the computer answers its own key waits through the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "computer/computer_player.h"
#include "computer/strategy.h"
#include "tests/support/computer_games.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

using Pawns = std::array<int, kPawnsPerPlayer + 1>;

Position MakePosition(int players, int mover, std::vector<std::vector<int>> pawns) {
  Position position;
  position.players = players;
  position.mover = mover;
  for (std::size_t player = 0; player < pawns.size(); ++player) {
    for (std::size_t pawn = 0; pawn < pawns[player].size(); ++pawn) {
      position.pawns[player + 1][pawn + 1] = pawns[player][pawn];
    }
  }
  return position;
}

constexpr int F = FinishedPosition;

struct StrategyCase {
  const char* rule;
  Position position;
  int die;
  bool mayEnter;
  int chosen;
};

// Player 1 moves in each; its last square is 40.  Player 2 enters on 11 and
// finishes past 10.
const StrategyCase kGoodCases[] = {
    {"a capture before a pawn further on", MakePosition(2, 1, {{5, 20}, {8, F, F, F}}), 3, false,
     1},
    {"of two captures, the pawn that has come further",
     MakePosition(2, 1, {{5, 20}, {8, 23, F, F}}), 3, false, 1},
    {"an entry that beats a pawn far on before a capture of one just in",
     MakePosition(2, 1, {{15, 0, 0, 0}, {1, 21, F, F}}), 6, true, kEnter},
    {"a pawn into its goal before an entry", MakePosition(2, 1, {{38, 0, 0, 0}, {F, F, F, F}}), 6,
     true, 1},
    {"an entry on a six", MakePosition(2, 1, {{15, 0, 0, 0}, {F, F, F, F}}), 6, true, kEnter},
    {"no entry where the menu does not offer it",
     MakePosition(2, 1, {{15, 25, 0, 0}, {F, F, F, F}}), 6, false, 2},
    {"flee with the pawn an opponent can reach", MakePosition(2, 1, {{20, 30}, {16, F, F, F}}), 3,
     false, 1},
    {"a safe landing before the pawn further on", MakePosition(2, 1, {{10, 30}, {27, F, F, F}}), 2,
     false, 1},
    {"the pawn further on when nothing is safe", MakePosition(2, 1, {{20, 30}, {17, 27, F, F}}), 1,
     false, 2},
    {"an opponent's pawn about to finish reaches nothing beyond its goal",
     MakePosition(2, 1, {{12, 25}, {8, F, F, F}}), 3, false, 2},
    {"an opponent with pawns at home threatens its entry square",
     MakePosition(2, 1, {{2, 7}, {0, F, F, F}}), 4, false, 1},
    {"never a move onto its own pawn", MakePosition(2, 1, {{5, 8}, {F, F, F, F}}), 3, false, 2},
    {"player 3 finishes past square 20, beyond its entry",
     MakePosition(3, 3, {{F, F, F, F}, {F, F, F, F}, {18, 30, F, F}}), 4, false, 1},
};

TEST(ComputerStrategy, GoodPlayerChoosesByItsRules) {
  for (const StrategyCase& c : kGoodCases) {
    EXPECT_EQ(ChooseMove(c.position, c.die, c.mayEnter, Level::kGood), c.chosen) << c.rule;
  }
}

TEST(ComputerStrategy, AllowedMovesAreThoseTheGameTakes) {
  struct Case {
    const char* what;
    Position position;
    int die;
    bool mayEnter;
    std::vector<int> moves;
  } cases[] = {
      {"a six offers the entry", MakePosition(2, 1, {{15, 0, 0, 0}}), 6, true, {kEnter, 1}},
      {"not while an own pawn holds the entry square",
       MakePosition(2, 1, {{1, 0, 0, 0}}),
       6,
       true,
       {1}},
      {"not without pawns at home", MakePosition(2, 1, {{15, 25, F, F}}), 6, true, {1, 2}},
      {"a move onto an own pawn is refused", MakePosition(2, 1, {{5, 8, 0, 0}}), 3, false, {2}},
      {"a pawn finishes over its own pawns",
       MakePosition(2, 1, {{38, 40, 0, 0}}),
       3,
       false,
       {1, 2}},
      {"player 2 wraps from 40 to 1",
       MakePosition(2, 2, {{F, F, F, F}, {38, 3, 0, 0}}),
       5,
       false,
       {2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AllowedMoves(c.position, c.die, c.mayEnter), c.moves) << c.what;
  }
}

TEST(ComputerStrategy, EasyPlayerTakesAnyAllowedMove) {
  // Over a spread of positions it keeps to the allowed moves and does not
  // always take the same one of them.
  int first = 0;
  int other = 0;
  for (int a = 1; a <= 40; ++a) {
    for (int die = 1; die <= 6; ++die) {
      const Position position = MakePosition(2, 1, {{a, a % 40 + 1, 0, 0}, {20, F, F, F}});
      const std::vector<int> moves = AllowedMoves(position, die, true);
      const int chosen = ChooseMove(position, die, true, Level::kEasy);
      ASSERT_NE(std::find(moves.begin(), moves.end(), chosen), moves.end());
      (chosen == moves.front() ? first : other)++;
    }
  }
  EXPECT_GT(first, 40);
  EXPECT_GT(other, 40);
}

// Keys for the opening and the title, then the count; the computer does the
// rest up to the replay question.
std::vector<std::string> PlayToTheWin(HeadlessOptions options, const std::string& levels,
                                      std::string* errors = nullptr) {
  std::vector<Level> parsed;
  for (std::size_t at = 0; at < levels.size(); at += 5)
    parsed.push_back(*LevelNamed(levels.substr(at, 4)));
  ComputerPlayer player({4, parsed});
  options.computer = &player;
  const Conversation result = RunSession(
      options, "key x y\nrun\nkey 4\nrun\nscreen\nattrs\ntones\nkey n\nrun\nkey x\nrun\nquit\n");
  if (errors) *errors = result.errors;
  return result.transcript;
}

TEST(ComputerPlayer, FourComputersPlayAWholeGameWithNoKeysButTheOpeningCountAndReply) {
  HeadlessOptions options;
  options.clockSeconds = 777;
  const std::vector<std::string> lines = PlayToTheWin(options, "good,easy,good,easy");
  ASSERT_GT(lines.size(), 30u);
  EXPECT_TRUE(lines[1].starts_with("waiting")) << lines[1];  // "Hoeveel spelers?"
  ASSERT_TRUE(lines[3].starts_with("waiting")) << lines[3];
  const std::vector<std::string> screen(lines.begin() + 4, lines.begin() + 29);
  EXPECT_TRUE(screen[0].starts_with("Computer ")) << screen[0];
  EXPECT_NE(screen[0].find(" is aan de beurt"), std::string::npos);
  EXPECT_TRUE(screen[19].starts_with("JE HEBT GEWONNEN!!!")) << screen[19];
  EXPECT_TRUE(screen[20].starts_with("Nog een keer J/N")) << screen[20];
  for (const char* name : {"Computer 1", "Computer 2", "Computer 3", "Computer 4"}) {
    bool onBoard = false;
    for (const std::string& row : screen) onBoard |= row.find(name) != std::string::npos;
    EXPECT_TRUE(onBoard) << name;
  }
  EXPECT_EQ(lines.back(), "ended " + lines.back().substr(6, lines.back().rfind(' ') - 6) + " 0");
}

// The quit question belongs to the table, also the outer one of two nested
// questions once the inner one is answered: the computer leaves it alone and
// the program waits for a person.
TEST(ComputerPlayer, LeavesTheOuterOfTwoQuitQuestionsToThePeople) {
  ComputerPlayer player({2, {Level::kGood}});
  HeadlessOptions options;
  options.clockSeconds = 500;
  options.computer = &player;
  const Conversation result = RunSession(
      options, "key space space\nrun\nkey 2\nrun 5\nkey f10 f10 n\nrun 30\nasking\nquit\n");
  const std::vector<std::string>& lines = result.transcript;
  ASSERT_EQ(lines.size(), 8u) << result.errors;
  EXPECT_TRUE(lines[5].starts_with("waiting ")) << lines[5];
  EXPECT_EQ(lines[6], "quit 0 J,j,N,n,f10");
}

// A key source that answers every key wait with a key the program passes over.
class Stubborn final : public KeySource {
 public:
  std::optional<Press> Answer() override {
    ++answers;
    return Press{"7", false};
  }
  int answers = 0;
};

// A source of keys that gets the program nowhere cannot hold it at one
// instant: after a bounded number of keys the program waits for the people,
// with one sentence on standard error; and a stop ends the session there.
TEST(KeySource, ThatMakesNoProgressCannotHoldTheProgramAtOneInstant) {
  Stubborn stubborn;
  HeadlessOptions options;
  options.computer = &stubborn;
  const Conversation waited = RunSession(options, "key x y\nrun\nasking\nquit\n");
  ASSERT_EQ(waited.transcript.size(), 4u) << waited.errors;
  EXPECT_TRUE(waited.transcript[1].starts_with("waiting ")) << waited.transcript[1];
  EXPECT_EQ(waited.transcript[2], "count 0 2,3,4,f10");
  EXPECT_EQ(stubborn.answers, Timeline::kMostAnswersAtOneInstant);
  EXPECT_NE(waited.errors.find("at one instant"), std::string::npos) << waited.errors;

  Stubborn interrupted;
  options.computer = &interrupted;
  options.interrupted = [&interrupted] { return interrupted.answers >= 5; };
  const Conversation stopped = RunSession(options, "key x y\nrun\nasking\nquit\n");
  EXPECT_EQ(interrupted.answers, 5);
  EXPECT_EQ(stopped.transcript.size(), 1u);  // the first key's "ok", then the end
}

// The seat whose player won, from the win screen's first row.
int Winner(const std::vector<std::string>& lines) {
  const std::string& row = lines.at(4);
  return row.starts_with("Computer ") ? row[9] - '0' : 0;
}

TEST(ComputerPlayer, GoodSeatsWinClearlyMoreOftenThanEasyOnes) {
  constexpr int kGames = 400;
  int goodWins = 0;
  for (int game = 0; game < kGames; ++game) {
    HeadlessOptions options;
    options.clockSeconds = 1000 + 97 * game;
    // The seats alternate, and every other game the other way round, so
    // neither level gains by throwing first.
    const bool goodFirst = game % 2 == 0;
    const int winner =
        Winner(PlayToTheWin(options, goodFirst ? "good,easy,good,easy" : "easy,good,easy,good"));
    ASSERT_NE(winner, 0) << "game " << game;
    goodWins += (winner % 2 == 1) == goodFirst ? 1 : 0;
  }
  std::cout << "good seats won " << goodWins << " of " << kGames << " games, easy seats "
            << kGames - goodWins << "\n";
  EXPECT_GE(goodWins * 100, kGames * 60);
}

}  // namespace
}  // namespace kegel::testing

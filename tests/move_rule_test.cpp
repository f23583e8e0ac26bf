/*
 * Tests LandingOf with a table of positions. Each row sets up a new GameState with its pawns,
 * throw and chosen pawn, and compares the whole Landing: its kind, its square and the beaten pawns
 * in order. The board geometry is loaded once and serves all rows.
 */
#include "play/move_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kegel {
namespace {

struct PawnAt {
  int player;
  int pawn;
  int square;
};

// Makes the text for a failed row, such as "track 8 beating 3/2" for pawn 2 of player 3. The
// kind's number is the index into kinds, so the names must keep the order of the enumerators.
std::string Describe(const Landing& landing) {
  const char* kinds[] = {"track", "goal", "refused"};
  std::string text = std::string(kinds[static_cast<int>(landing.kind)]) + " " +
                     std::to_string(landing.square) + " beating";
  for (const PawnOf& pawn : landing.beaten) {
    text += " " + std::to_string(pawn.player) + "/" + std::to_string(pawn.pawn);
  }
  return text;
}

// {state, throw, pawn} -> landing.  Four players; every pawn not listed is at
// home.  The last squares are 40, 10, 20 and 30.
TEST(MoveRule, WhereThePawnLandsWhetherItMayAndWhomItBeats) {
  using Kind = Landing::Kind;
  struct Case {
    const char* what;
    int player;
    std::vector<PawnAt> pawns;
    int die;
    int pawn;
    Landing expected;
  };
  // Squares wrap after 40: 35 with a 6 is 41, so square 1. The goal takes any throw that passes
  // the player's last square: player 2 on 8 with a 3 would reach 11, beyond 10. A goal landing
  // reports that last square, and a refused one the square that is taken. The row with two beaten
  // pawns lists player 4 first but expects player 1 first.
  const Case cases[] = {
      {"a step along the track", 1, {{1, 1, 1}}, 3, 1, {Kind::kTrack, 4, {}}},
      {"onto the last square exactly", 1, {{1, 1, 37}}, 3, 1, {Kind::kTrack, 40, {}}},
      {"past the last square into the goal", 1, {{1, 1, 38}}, 3, 1, {Kind::kGoal, 40, {}}},
      {"from the last square in with any throw", 1, {{1, 1, 40}}, 1, 1, {Kind::kGoal, 40, {}}},
      {"over square 40 onto square 1", 2, {{2, 1, 35}}, 6, 1, {Kind::kTrack, 1, {}}},
      {"player 2 into its goal", 2, {{2, 1, 8}}, 3, 1, {Kind::kGoal, 10, {}}},
      {"from the entry square the round is ahead", 2, {{2, 1, 11}}, 6, 1, {Kind::kTrack, 17, {}}},
      {"player 4 from square 40 onto 1", 4, {{4, 1, 40}}, 1, 1, {Kind::kTrack, 1, {}}},
      {"player 4 into its goal", 4, {{4, 1, 25}, {4, 2, 29}}, 2, 2, {Kind::kGoal, 30, {}}},
      {"onto an own pawn: refused", 1, {{1, 1, 5}, {1, 2, 8}}, 3, 1, {Kind::kRefused, 8, {}}},
      {"over an own pawn", 1, {{1, 1, 5}, {1, 2, 7}}, 3, 1, {Kind::kTrack, 8, {}}},
      {"into the goal past an own pawn on the last square",
       1,
       {{1, 1, 38}, {1, 2, 40}},
       3,
       1,
       {Kind::kGoal, 40, {}}},
      {"onto an opponent, who is beaten",
       1,
       {{1, 1, 5}, {3, 2, 8}},
       3,
       1,
       {Kind::kTrack, 8, {{3, 2}}}},
      {"onto two opponents' pawns, beaten player by player",
       2,
       {{2, 1, 12}, {4, 3, 15}, {1, 4, 15}},
       3,
       1,
       {Kind::kTrack, 15, {{1, 4}, {4, 3}}}},
      {"onto an own pawn beside an opponent: refused, nobody beaten",
       1,
       {{1, 1, 5}, {1, 3, 8}, {2, 1, 8}},
       3,
       1,
       {Kind::kRefused, 8, {}}},
      {"the goal beats nobody on the last square",
       1,
       {{1, 1, 38}, {2, 1, 40}},
       3,
       1,
       {Kind::kGoal, 40, {}}},
      {"over square 40 onto an opponent",
       3,
       {{3, 1, 38}, {1, 2, 2}},
       4,
       1,
       {Kind::kTrack, 2, {{1, 2}}}},
  };
  BoardGeometry board;
  LoadGeometry(board);
  for (const Case& c : cases) {
    // New for each row, so no pawn of an earlier row is left on the board.
    GameState game;
    game.PlayerCount = 4;
    game.CurrentPlayer = c.player;
    game.DieValue = c.die;
    game.ChosenPawn = c.pawn;
    // Players and pawns are used as indexes just as the rows number them, from 1.
    for (const PawnAt& at : c.pawns) game.PawnPosition[at.player][at.pawn] = at.square;
    const Landing landing = LandingOf(game, board);
    EXPECT_EQ(landing, c.expected) << c.what << ": " << Describe(landing);
  }
}

}  // namespace
}  // namespace kegel

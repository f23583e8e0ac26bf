/*
 * Plays single throws and the end of a game with scripted keys, and checks what they leave behind.
 * PlayScene sets the pawns, queues the keys, fixes the die and runs PlayThrow; the tests then
 * compare the outcome, positions, counts, panel text and logged tones. A board lists four pawns
 * for each player, where 0 is at home and 100 is finished. Keys are queued beforehand, so the
 * number of waits is part of what is tested. PlayWin is reached by first playing the fourth pawn
 * in.
 */
#include <gtest/gtest.h>

#include <optional>

#include "play/phase_jumps.h"
#include "play/turn_loop.h"
#include "play/win.h"
#include "tests/support/game_fixture.h"

namespace kegel {
namespace {

using testing::Board;

const std::string kF10 = Keyboard::Extended(scan::kF10);

// Four players named "Speler 1" to "Speler 4" with the pawns placed as a case
// needs; every tone queued is logged.
struct PlayScene {
  PlayScene() {
    game_.SetUpPlayers(4);
    // The callback keeps this, so a scene must stay at its address while the watch exists. It is
    // attached after SetUpPlayers, so the log begins after the setup.
    toneWatch_.emplace(game_.test.machine,
                       [this](const ToneEntry& entry) { tones_.push_back(entry); });
  }

  void Place(const Board& board) { testing::PlacePawns(game_.context.game, board); }

  // Counts that agree with the positions, for every player.
  void ExpectConsistent(const Board& board, const std::string& what) {
    const GameState& state = game_.context.game;
    for (int player = 1; player <= 4; ++player) {
      int home = 0;
      int finished = 0;
      for (int pawn = 1; pawn <= 4; ++pawn) {
        // Game arrays count players and pawns from 1, the board from 0.
        EXPECT_EQ(state.PawnPosition[player][pawn], board[player - 1][pawn - 1])
            << what << ": player " << player << " pawn " << pawn;
        home += board[player - 1][pawn - 1] == HomePosition ? 1 : 0;
        finished += board[player - 1][pawn - 1] == FinishedPosition ? 1 : 0;
      }
      EXPECT_EQ(state.HomeCount[player], home) << what << ": player " << player;
      EXPECT_EQ(state.FinishedCount[player], finished) << what << ": player " << player;
    }
  }

  // The turn of `player` from the throw prompt, with `die` thrown.
  ThrowEnd Throw(int player, int die, const std::vector<std::string>& keys) {
    game_.context.game.CurrentPlayer = player;
    // One key is queued for StartTurn and the case's own keys follow after it has returned. The
    // tones are cleared and the die is set after StartTurn too, so the log holds only what
    // PlayThrow plays and the throw is the one the case wants.
    game_.test.Keys({"x"});
    StartTurn(game_.context);
    for (const std::string& key : keys) game_.test.machine.Keys().Push(key);
    tones_.clear();
    game_.context.game.DieValue = die;
    return PlayThrow(game_.context);
  }

  std::string Panel(int row) {
    // The panel is the first 30 columns; trailing blanks are cut, so a cleared row compares equal
    // to "".
    std::string text = game_.Row(row).substr(0, 30);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  int Count(std::uint16_t divisor) const {
    int count = 0;
    for (const ToneEntry& entry : tones_) count += entry.divisor == divisor ? 1 : 0;
    return count;
  }

  testing::GameFixture game_;
  std::vector<ToneEntry> tones_;
  // Declared last so that it is destroyed first, while the log its callback writes to still
  // exists.
  std::optional<testing::ToneWatch> toneWatch_;
};

constexpr std::uint16_t kWalkStep = 951;  // the D sharp that starts every step of a walk

// Squares run from 1 to 40 and wrap, and each player leaves the track after a last square of their
// own: 40 for player 1, 10 for player 2. A walk step is a square entered on the track, so 37 with
// 4 gives three (38, 39, 40) and then the finish, and 40 with 2 finishes with none. Finishing
// needs no exact throw. Player 3's pawn on 38 with 4 would land on its own pawn on 2, so another
// pawn must be chosen.
TEST(Play, MovesFinishesWrapsRefusalsAndCaptures) {
  struct Case {
    const char* what;
    int player;
    int die;
    Board before;
    std::vector<std::string> keys;
    ThrowEnd end;
    Board after;
    int walkSteps;
    std::vector<std::pair<int, std::string>> panel;
  };
  const Case cases[] = {
      {"player 1 on 37 with 4 finishes",
       1,
       4,
       {{{37, 0, 0, 0}}},
       {"x"},
       ThrowEnd::kPassTurn,
       {{{100, 0, 0, 0}}},
       3,
       {{15, "Pion 1 is binnen!!"}}},
      {"player 1 on 40 finishes without a step",
       1,
       2,
       {{{40, 0, 0, 0}}},
       {"x"},
       ThrowEnd::kPassTurn,
       {{{100, 0, 0, 0}}},
       0,
       {{15, "Pion 1 is binnen!!"}}},
      {"player 2 on 11 with 6 goes to 17 past its own entry square",
       2,
       6,
       {{{}, {11, 0, 0, 0}}},
       {"x", "x"},
       ThrowEnd::kThrowAgain,
       {{{}, {17, 0, 0, 0}}},
       6,
       {{11, ""},
        {16, "Pion 1 verzet"},
        {19, "Je hebt 6 gegooid dus"},
        {20, "je mag nog een keer"}}},
      {"player 2 on 38 with 5 wraps to 3",
       2,
       5,
       {{{}, {0, 38, 0, 0}}},
       {"x"},
       ThrowEnd::kPassTurn,
       {{{}, {0, 3, 0, 0}}},
       5,
       {{16, "Pion 2 verzet"}}},
      {"player 2 on 8 with 3 finishes",
       2,
       3,
       {{{}, {8, 0, 0, 0}}},
       {"x"},
       ThrowEnd::kPassTurn,
       {{{}, {100, 0, 0, 0}}},
       2,
       {{15, "Pion 1 is binnen!!"}}},
      {"player 3 on 38 with its own pawn on 2 is refused",
       3,
       4,
       {{{}, {}, {38, 2, 0, 0}}},
       {"1", "x", "2", "x"},
       ThrowEnd::kPassTurn,
       {{{}, {}, {38, 6, 0, 0}}},
       4,
       {{11, "Welke pion verplaats je?"},
        {12, " 1  Pion 1"},
        {13, " 2  Pion 2"},
        {16, "Pion 2 verzet"},
        {17, ""}}},
      {"landing on an opponent captures it",
       1,
       3,
       {{{5, 0, 0, 0}, {8, 0, 0, 0}}},
       {"x", "x"},
       ThrowEnd::kPassTurn,
       {{{8, 0, 0, 0}, {0, 0, 0, 0}}},
       3,
       {{16, "Pion 1 verzet"}, {17, "Pion 1 van Speler 2"}, {18, "ligt eruit!!"}}},
      {"keys outside 1-4 and pawns at home are ignored",
       1,
       3,
       {{{5, 0, 20, 0}}},
       {"7", "x", "2", "3", "x"},
       ThrowEnd::kPassTurn,
       {{{5, 0, 23, 0}}},
       3,
       {{12, " 1  Pion 1"}, {13, ""}, {14, " 3  Pion 3"}, {16, "Pion 3 verzet"}}},
      {"all at home without a six",
       1,
       3,
       {},
       {"x"},
       ThrowEnd::kPassTurn,
       {},
       0,
       {{10, "Je gooide 3"}, {11, "Jammer, maar helaas!!!"}}},
      {"a six that finishes gives another throw",
       1,
       6,
       {{{38, 0, 0, 0}}},
       {"2", "x", "x"},
       ThrowEnd::kThrowAgain,
       {{{100, 0, 0, 0}}},
       2,
       {{15, "Pion 1 is binnen!!"}, {19, "Je hebt 6 gegooid dus"}}},
      {"the fourth pawn home wins, even with a six",
       1,
       6,
       {{{100, 100, 100, 39}}},
       {"x"},
       ThrowEnd::kWon,
       {{{100, 100, 100, 100}}},
       1,
       {{15, "Pion 4 is binnen!!"}, {19, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayScene fixture;
    fixture.Place(c.before);
    EXPECT_EQ(fixture.Throw(c.player, c.die, c.keys), c.end);
    fixture.ExpectConsistent(c.after, c.what);
    // A key left over means that the game waited less often than the case expects; one key too few
    // raises NoKey instead.
    EXPECT_TRUE(fixture.game_.test.machine.Keys().Empty());
    EXPECT_EQ(fixture.Count(kWalkStep), c.walkSteps);
    for (const auto& [row, text] : c.panel) EXPECT_EQ(fixture.Panel(row), text) << "row " << row;
  }
}

// With no pawn on the track a six enters pawn 1 without asking. With pawns both at home and on the
// track the menu takes 1 or 2 and ignores other keys such as 9; choice 1 brings in pawn 2 when
// pawns 1 and 3 are out, and choice 2 moves 5 to 11. A capture on the entry square needs one more
// key.
TEST(Play, SixesEnterPawnsOrOfferTheChoice) {
  struct Case {
    const char* what;
    int player;
    Board before;
    std::vector<std::string> keys;
    Board after;
    std::vector<std::pair<int, std::string>> panel;
  };
  const Case cases[] = {
      {"the first six enters pawn 1",
       1,
       {},
       {"x"},
       {{{1, 0, 0, 0}}},
       {{10, ""}, {11, ""}, {19, "Je hebt 6 gegooid dus"}}},
      {"player 3's first six enters on 21", 3, {}, {"x"}, {{{}, {}, {21, 0, 0, 0}}}, {}},
      {"menu 1 enters the lowest pawn at home",
       1,
       {{{5, 0, 20, 0}}},
       {"9", "1", "x"},
       {{{5, 1, 20, 0}}},
       {{11, ""}, {19, "Je hebt 6 gegooid dus"}}},
      {"menu 2 moves the pawn on the track",
       1,
       {{{5, 0, 0, 0}}},
       {"2", "x", "x"},
       {{{11, 0, 0, 0}}},
       {{10, ""}, {11, ""}, {12, ""}, {16, "Pion 1 verzet"}}},
      {"an opponent on the entry square is beaten",
       1,
       {{{}, {}, {1, 0, 0, 0}}},
       {"x", "x"},
       {{{1, 0, 0, 0}, {}, {0, 0, 0, 0}}},
       {{15, "Pion 1 van Speler 3"}, {16, "ligt eruit!!"}, {19, "Je hebt 6 gegooid dus"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayScene scene;
    scene.Place(c.before);
    EXPECT_EQ(scene.Throw(c.player, 6, c.keys), ThrowEnd::kThrowAgain);
    scene.ExpectConsistent(c.after, c.what);
    EXPECT_TRUE(scene.game_.test.machine.Keys().Empty());
    for (const auto& [row, text] : c.panel) EXPECT_EQ(scene.Panel(row), text) << "row " << row;
  }
}

TEST(Play, TheSixMenuWaitsForOneOrTwo) {
  PlayScene scene;
  scene.Place({{{5, 0, 0, 0}}});
  // Neither x nor 0 answers the menu, so the next wait finds the queue empty and throws NoKey. The
  // menu is then still on the panel for the checks below.
  EXPECT_THROW(scene.Throw(1, 6, {"x", "0"}), testing::NoKey);
  EXPECT_EQ(scene.Panel(11), "Wat doe je");
  EXPECT_EQ(scene.Panel(12), "1. Een pion die thuis staat");
  EXPECT_EQ(scene.Panel(13), "   in het spel brengen");
  EXPECT_EQ(scene.Panel(14), "2. Een pion in het veld");
  EXPECT_EQ(scene.Panel(15), "   verplaatsen");
}

TEST(Play, AFirstSixShowsThePawnOnItsEntrySquareAndTheRestAtHome) {
  PlayScene scene;
  scene.Place({});
  scene.Throw(1, 6, {"x"});
  EXPECT_EQ(scene.game_.At(23, 51), '1');
  // The home box keeps pawns 2, 3 and 4 in place, while the spot of pawn 1 is blank.
  EXPECT_EQ(scene.game_.Row(21).substr(34, 6), "    2 ");
  EXPECT_EQ(scene.game_.Row(23).substr(34, 6), "3   4 ");
  EXPECT_EQ(scene.game_.Row(22).substr(34, 6), "      ");
  // The fanfare rises from 40 Hz, each step followed by one 100 Hz higher, and
  // the entry tune follows it.
  ASSERT_EQ(scene.tones_.size(), 10u + 198 + 1);
  // Skips the 10 notes for throwing a six. The fanfare's 198 tones form 99 pairs, whose lower
  // tones rise by 20 Hz from 40 to 2000, so pair 98 starts at index 196. A divisor is 1193182
  // divided by the frequency, with the fraction dropped.
  const ToneEntry* fanfare = &scene.tones_[10];
  EXPECT_EQ(fanfare[0], (ToneEntry{1193182 / 40, 3, 0}));
  EXPECT_EQ(fanfare[1], (ToneEntry{1193182 / 140, 3, 0}));
  EXPECT_EQ(fanfare[196], (ToneEntry{1193182 / 2000, 3, 0}));
  EXPECT_EQ(fanfare[197], (ToneEntry{1193182 / 2100, 3, 0}));
  EXPECT_EQ(scene.tones_.back().divisor, 951);
}

TEST(Play, ThrowingASixAndWalkingPlayTheirTunes) {
  PlayScene scene;
  scene.Place({{{}, {11, 0, 0, 0}}});
  scene.Throw(2, 6, {"x", "x"});
  // "L29O4defef>cdede", then "O4L10d#<f>" for each of the six steps.  Only the
  // pitch and the whole length of each note are compared: how much of it
  // sounds depends on the articulation earlier tunes of the run left.
  std::vector<std::pair<int, int>> expected;
  // One octave up halves the divisor: d is 1004 before the > and 502 after it.
  for (int divisor : {1004, 903, 847, 903, 847, 564, 502, 451, 502, 451}) {
    expected.emplace_back(divisor, 40);
  }
  for (int step = 0; step < 6; ++step) {
    expected.emplace_back(951, 116);
    // The < takes f an octave down, to twice 847, and the > brings the octave back, so each step
    // begins on the same 951.
    expected.emplace_back(1694, 116);
  }
  std::vector<std::pair<int, int>> played;
  for (const ToneEntry& entry : scene.tones_) {
    played.emplace_back(entry.divisor, static_cast<int>(entry.sounding + entry.silent));
  }
  EXPECT_EQ(played, expected);
}

TEST(Play, ACaptureSweepsFrom800HzDownTo39Hz) {
  PlayScene scene;
  scene.Place({{{5, 0, 0, 0}, {8, 0, 0, 0}}});
  scene.Throw(1, 3, {"x", "x"});
  ASSERT_EQ(scene.tones_.size(), 3u * 2 + 762);
  // The first six tones belong to the three walk steps, two each. The sweep falls by 1 Hz a tone,
  // and its last index, 761, gives 800 - 761 = 39 Hz.
  for (int i = 0; i < 762; ++i) {
    const auto divisor = static_cast<std::uint16_t>(1193182 / (800 - i));
    ASSERT_EQ(scene.tones_[6 + static_cast<std::size_t>(i)], (ToneEntry{divisor, 2, 0})) << i;
  }
}

// The pawn goes from 5 to 9 over player 2's pawn on 7. Only the landing square captures, so that
// pawn must be drawn again once the mover has gone on, and squares 5 and 6 must get their marks
// back.
TEST(Play, TheWalkKeepsPassedPawnsAndTheMarksBehindIt) {
  PlayScene scene;
  scene.Place({{{5, 0, 0, 0}, {7, 0, 0, 0}}});
  scene.Throw(1, 4, {"x"});
  EXPECT_EQ(scene.game_.At(15, 51), 'o');  // square 5, left
  EXPECT_EQ(scene.game_.Attribute(15, 51), 0x2E);
  EXPECT_EQ(scene.game_.At(15, 47), 'o');  // square 6, passed
  EXPECT_EQ(scene.game_.At(15, 43), '1');  // square 7, player 2's pawn
  EXPECT_EQ(scene.game_.Attribute(15, 43), 0x0E);
  EXPECT_EQ(scene.game_.At(15, 35), '1');  // square 9, the mover
  EXPECT_EQ(scene.game_.Attribute(15, 35), 0x0F);
}

// J restarts, N returns, and case does not matter. Any other key at the question is followed by a
// wait for one key that is thrown away, and then the question comes again: in x, q, j, J the small
// j is lost and J answers. F10 quits at the first wait, but at the question it counts as such
// another key.
TEST(Play, TheWinAsksForAnotherGameUntilJOrN) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // after "Pion 4 is binnen!!"
    enum { kReturns, kRestarts, kQuits } outcome;
  };
  const Case cases[] = {
      {"J", {"x", "J"}, Case::kRestarts},
      {"j", {"x", "j"}, Case::kRestarts},
      {"N", {"x", "N"}, Case::kReturns},
      {"n", {"x", "n"}, Case::kReturns},
      {"another key asks again after one more key", {"x", "q", "z", "n"}, Case::kReturns},
      {"the key after another key is not the answer", {"x", "q", "j", "J"}, Case::kRestarts},
      {"F10 at the first wait", {kF10, "j"}, Case::kQuits},
      {"F10 at the question", {"x", kF10, "n", "N"}, Case::kReturns},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayScene scene;
    scene.Place({{{100, 100, 100, 39}}});
    ASSERT_EQ(scene.Throw(1, 3, {"x"}), ThrowEnd::kWon);
    for (const std::string& key : c.keys) scene.game_.test.machine.Keys().Push(key);
    // Drops the tones of the finishing throw, so that index 0 below is the first note of the
    // winning tune.
    scene.tones_.clear();
    switch (c.outcome) {
      case Case::kReturns:
        PlayWin(scene.game_.context);
        break;
      case Case::kRestarts:
        EXPECT_THROW(PlayWin(scene.game_.context), RestartProgram);
        break;
      case Case::kQuits:
        EXPECT_THROW(PlayWin(scene.game_.context), QuitToExitScreen);
        break;
    }
    EXPECT_TRUE(scene.game_.test.machine.Keys().Empty());
    EXPECT_EQ(scene.Panel(20), "JE HEBT GEWONNEN!!!");
    EXPECT_EQ(scene.game_.Attribute(20, 1), 0x4F);
    EXPECT_EQ(scene.game_.At(21, 55), '4');  // the last pawn on its goal square
    // Quitting at the first wait comes before the question, so its row is not checked in that
    // case.
    if (c.outcome != Case::kQuits) {
      EXPECT_EQ(scene.Panel(21), "Nog een keer J/N");
    }
    // The tune plays in the octave the finishing tune left: E in octave 4.
    ASSERT_FALSE(scene.tones_.empty());
    EXPECT_EQ(scene.tones_[0].divisor, 903);
    // The count is the same for all outcomes, even F10 at the first wait, so the whole tune is
    // queued before that key takes effect.
    EXPECT_EQ(scene.tones_.size(), 28u);
  }
}

}  // namespace
}  // namespace kegel

// What the game says it asks at each key wait and what it says happened: as a
// table over the throws of placed games, and over whole games the computer
// plays, where the events must tell the board as the game keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "computer/computer_player.h"
#include "hostkit/input/asking_text.h"
#include "hostkit/input/key_names.h"
#include "play/phase_jumps.h"
#include "play/turn_loop.h"
#include "play/win.h"
#include "tests/support/computer_games.h"
#include "tests/support/game_fixture.h"

namespace kegel::testing {
namespace {

// Every key the program takes, with the question it answered, and every event.
class Listener final : public Machine::Observer {
 public:
  // Registers its own address with the machine and takes it back in the destructor, so the machine
  // must outlive the listener. Copying is deleted because a copy would unregister an address that
  // was never added.
  explicit Listener(Machine& machine) : machine_(machine) { machine_.AddObserver(*this); }
  ~Listener() override { machine_.RemoveObserver(*this); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  void KeyTaken(const std::string& key) override {
    // The question is read from the machine while the key is being taken, when it is still the one
    // being answered.
    answered.push_back(AskingText(machine_.Asking()) + " <- " + NameOfKey(key));
  }
  void Happened(const GameEvent& event) override {
    events.push_back(EventText(event));
    if (event.kind == EventKind::kNewGame) names = event.names;
  }

  // Question and key as one line, for example "pawn 1 1,3,f10 <- 3": the kind, the seat, the keys
  // on offer, then the key taken.
  std::vector<std::string> answered;
  // Events as text, for example "move 1 3 20 22": seat 1 moves pawn 3 from square 20 to 22.
  std::vector<std::string> events;
  std::vector<std::string> names;

 private:
  Machine& machine_;
};

// Four players named "Speler 1" to "Speler 4" with the pawns placed.
struct Table {
  // The listener is already registered when this body runs, so it also hears the setup; the tests
  // clear its lists before the turn they check.
  explicit Table(const Board& board) {
    game.SetUpPlayers(4);
    PlacePawns(game.context.game, board);
  }

  // Declared before the listener, which needs the machine inside it: members are built in this
  // order and destroyed in reverse.
  GameFixture game;
  Listener listener{game.test.machine};
};

const std::string kF10 = Keyboard::Extended(scan::kF10);
// A short name to keep the board tables below readable.
constexpr int F = FinishedPosition;

TEST(Asking, EachKeyWaitOfAThrowSaysWhatItAsksAndEachStepWhatHappened) {
  struct Case {
    const char* what;
    int player;
    int die;
    Board board;
    std::vector<std::string> keys;
    std::vector<std::string> answered;
    std::vector<std::string> events;
  };
  // Each board lists the seats in order with four pawn places, 0 for home. The expected answers
  // start with the key that `StartTurn` takes, the one offering "k". In the refused move, seat 3
  // goes from 38 with a 4 to square 2, where its own pawn 2 stands, so the game pauses and asks
  // again. Keys such as "7" or "9" still appear in the answers, because the listener records a key
  // even when the question does not accept it.
  const Case cases[] = {
      {"no pawn on the track: one pause",
       2,
       3,
       {},
       {"x", "x"},
       {"throw 2 k,K,f10,any <- x", "throw 2 f10,any <- x"},
       {}},
      {"the only pawn on the track moves at once",
       1,
       4,
       {{{5, 0, 0, 0}}},
       {"x", "x"},
       {"throw 1 k,K,f10,any <- x", "throw 1 f10,any <- x"},
       {"move 1 1 5 9"}},
      {"a choice offers the pawns on the track; a pawn at home is no answer",
       1,
       2,
       {{{5, 0, 20, F}}},
       {"x", "7", "2", "3", "x"},
       {"throw 1 k,K,f10,any <- x", "pawn 1 1,3,f10 <- 7", "pawn 1 1,3,f10 <- 2",
        "pawn 1 1,3,f10 <- 3", "throw 1 f10,any <- x"},
       {"move 1 3 20 22"}},
      {"a refused move pauses and asks again",
       3,
       4,
       {{{}, {}, {38, 2, 0, 0}}},
       {"x", "1", "x", "2", "x"},
       {"throw 3 k,K,f10,any <- x", "pawn 3 1,2,f10 <- 1", "throw 3 f10,any <- x",
        "pawn 3 1,2,f10 <- 2", "throw 3 f10,any <- x"},
       {"move 3 2 2 6"}},
      {"a capture after the move",
       1,
       3,
       {{{5, 0, 0, 0}, {8, 0, 0, 0}}},
       {"x", "x", "x"},
       {"throw 1 k,K,f10,any <- x", "throw 1 f10,any <- x", "throw 1 f10,any <- x"},
       {"move 1 1 5 8", "capture 1 1 2 1"}},
      {"a pawn reaches home",
       1,
       4,
       {{{37, 0, 0, 0}}},
       {"x", "x"},
       {"throw 1 k,K,f10,any <- x", "throw 1 f10,any <- x"},
       {"home 1 1"}},
      {"a first six enters without a question and throws again",
       4,
       6,
       {},
       {"x", "x"},
       {"throw 4 k,K,f10,any <- x", "throw 4 f10,any <- x"},
       {"enter 4 1"}},
      {"the six menu enters a pawn that beats one on the entry square",
       1,
       6,
       {{{5, 0, 0, 0}, {}, {1, 0, 0, 0}}},
       {"x", "9", "1", "x", "x"},
       {"throw 1 k,K,f10,any <- x", "six 1 1,2,f10 <- 9", "six 1 1,2,f10 <- 1",
        "throw 1 f10,any <- x", "throw 1 f10,any <- x"},
       {"enter 1 2", "capture 1 2 3 1"}},
      {"the six menu's second choice moves",
       1,
       6,
       {{{5, 0, 0, 0}}},
       {"x", "2", "x", "x"},
       {"throw 1 k,K,f10,any <- x", "six 1 1,2,f10 <- 2", "throw 1 f10,any <- x",
        "throw 1 f10,any <- x"},
       {"move 1 1 5 11"}},
      {"the colour settings at the throw, then the throw",
       2,
       1,
       {},
       {"k", "3", "6", "esc", "esc", "x"},
       {"throw 2 k,K,f10,any <- k", "colours 2 1,2,3,4,5,esc,S,s <- 3", "colours 2 4,6,esc <- 6",
        "colours 2 4,6,esc <- esc", "colours 2 1,2,3,4,5,esc,S,s <- esc", "throw 2 f10,any <- x"},
       {}},
      {"F10 covers the question it interrupts until n, nested too",
       1,
       2,
       {{{5, 0, 20, 0}}},
       {"x", "f10", "x", "f10", "n", "n", "1", "x"},
       {"throw 1 k,K,f10,any <- x", "pawn 1 1,3,f10 <- f10", "quit 0 J,j,N,n,f10 <- x",
        "quit 0 J,j,N,n,f10 <- f10", "quit 0 J,j,N,n,f10 <- n", "quit 0 J,j,N,n,f10 <- n",
        "pawn 1 1,3,f10 <- 1", "throw 1 f10,any <- x"},
       {"move 1 1 5 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table table(c.board);
    GameState& game = table.game.context.game;
    // The whole turn's keys are queued beforehand, as nothing else supplies them. The result of
    // `KeyFromName` is dereferenced unchecked, so the table may hold only names it knows.
    for (const std::string& key : c.keys) table.game.test.machine.Keys().Push(*KeyFromName(key));
    game.CurrentPlayer = c.player;
    table.listener.answered.clear();
    table.listener.events.clear();
    StartTurn(table.game.context);
    // Set between the two calls to fix the throw; this is why the expected events hold no throw.
    game.DieValue = c.die;
    PlayThrow(table.game.context);
    EXPECT_EQ(table.listener.answered, c.answered);
    EXPECT_EQ(table.listener.events, c.events);
    // Once the throw is over no question may be left standing, including those that were covered
    // by the quit question.
    EXPECT_EQ(table.game.test.machine.Asking(), Question{});
  }
}

TEST(Asking, TheWinIsTheWinnersUntilTheTableIsAskedToPlayAgain) {
  // Three pawns have finished and the fourth stands on 38, so a 3 takes it past square 40 and
  // wins.
  Table table(Board{{{F, F, F, 38}}});
  // The first three keys are taken in the winner's seat. "q" is no answer to playing again, "z"
  // ends the pause that follows, and "n" answers the repeated question.
  for (const char* key : {"x", "x", "x", "q", "z", "n"}) table.game.test.machine.Keys().Push(key);
  table.game.context.game.CurrentPlayer = 1;
  table.listener.answered.clear();
  table.listener.events.clear();
  StartTurn(table.game.context);
  table.game.context.game.DieValue = 3;
  // An `ASSERT`, because playing the win makes no sense unless the throw ended in one.
  ASSERT_EQ(PlayThrow(table.game.context), ThrowEnd::kWon);
  PlayWin(table.game.context);
  EXPECT_EQ(table.listener.answered,
            (std::vector<std::string>{"throw 1 k,K,f10,any <- x", "throw 1 f10,any <- x",
                                      "throw 1 f10,any <- x", "again 0 J,j,N,n,f10 <- q",
                                      "again 0 f10,any <- z", "again 0 J,j,N,n,f10 <- n"}));
  EXPECT_EQ(table.listener.events, (std::vector<std::string>{"home 1 4", "win 1"}));
}

// The board as the events tell it, checked against the rules at every step.
class EventBoard {
 public:
  void Apply(const GameEvent& event) {
    SCOPED_TRACE(EventText(event));
    switch (event.kind) {
      case EventKind::kNewGame:
        *this = EventBoard{};
        // Set after the reset above, which puts the player count back to 0 along with the pawns
        // and the last throw.
        players_ = static_cast<int>(event.names.size());
        ASSERT_GE(players_, 2);
        break;
      case EventKind::kThrow:
        EXPECT_GE(event.value, 1);
        EXPECT_LE(event.value, 6);
        // Without a six the turn passes on, wrapping at the last seat: with four players, 2 gives
        // 3 and 4 gives 1. After a six the same seat must throw again. The first throw of a game
        // has no predecessor and is not compared.
        if (thrower_ != 0 && lastThrow_ != 6) {
          EXPECT_EQ(event.seat, thrower_ % players_ + 1);
        } else if (thrower_ != 0) {
          EXPECT_EQ(event.seat, thrower_);
        }
        // Stored after the comparison, which needs the previous seat and throw; the entry and move
        // checks then use the new ones.
        thrower_ = event.seat;
        lastThrow_ = event.value;
        break;
      case EventKind::kEntry:
        EXPECT_EQ(lastThrow_, 6);
        EXPECT_EQ(At(event.seat, event.pawn), HomePosition);
        // Entry squares lie ten apart: 1, 11, 21 and 31 for seats 1 to 4.
        At(event.seat, event.pawn) = 10 * (event.seat - 1) + 1;
        break;
      case EventKind::kMove:
        EXPECT_EQ(event.seat, thrower_);
        EXPECT_EQ(At(event.seat, event.pawn), event.from);
        // Shifting by one before and after the remainder keeps squares in 1 to 40 instead of 0 to
        // 39: from 38 with a 5, (37 + 5) % 40 + 1 is 3.
        EXPECT_EQ((event.from - 1 + lastThrow_) % kTrackSquares + 1, event.to);
        At(event.seat, event.pawn) = event.to;
        break;
      case EventKind::kCapture:
        // A capture is told after the move or entry that caused it, so both pawns stand on the
        // same square here until the beaten one is sent home.
        EXPECT_EQ(At(event.owner, event.ownerPawn), At(event.seat, event.pawn));
        At(event.owner, event.ownerPawn) = HomePosition;
        break;
      case EventKind::kHome:
        // No move event precedes this one for the same step, so the pawn must still be on the
        // board at its old square.
        EXPECT_GT(At(event.seat, event.pawn), HomePosition);
        At(event.seat, event.pawn) = FinishedPosition;
        break;
      case EventKind::kWin:
        for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
          EXPECT_EQ(At(event.seat, pawn), FinishedPosition);
        }
        winner_ = event.seat;
        break;
    }
  }

  // Returns a reference, so the same call serves to check a place and to change it.
  int& At(int seat, int pawn) {
    return pawns_[static_cast<std::size_t>(seat)][static_cast<std::size_t>(pawn)];
  }
  int Winner() const { return winner_; }

 private:
  int players_ = 0;
  int thrower_ = 0;
  int lastThrow_ = 0;
  int winner_ = 0;
  // Seats and pawns count from 1, hence the extra row and column. The zeros mean that all pawns
  // start at home, as the first entry check expects.
  std::array<std::array<int, kPawnsPerPlayer + 1>, kPlayers + 1> pawns_{};
};

// Follows the program's machine: checks each event on an event board, and
// that each seat's question is asked in that seat's turn: the question before
// a throw names the seat that throws, the ones after it that seat.
class GameWatch final : public Machine::Observer {
 public:
  // Kept as a copy because `KeyTaken` receives the key without its question.
  void QuestionChanged(const Question& question) override { asked = question; }
  void Happened(const GameEvent& event) override {
    board.Apply(event);
    events.push_back(EventText(event));
    if (event.kind != EventKind::kThrow) return;
    // The throw must come from the seat that last answered a question offering "k".
    EXPECT_EQ(event.seat, askedToThrow);
    thrower = event.seat;
  }
  void KeyTaken(const std::string&) override {
    ++kinds[std::string(KindName(asked.kind))];
    // "k" for the colour settings is offered at the start of a turn and not at the later pauses,
    // which are also of the throw kind, so the key tells them apart.
    const bool turnStart = std::find(asked.keys.begin(), asked.keys.end(), "k") != asked.keys.end();
    if (turnStart) {
      askedToThrow = asked.seat;
    } else if (asked.seat != 0 && asked.kind != QuestionKind::kName) {
      // Questions to the table have seat 0, and names are asked before anyone has thrown, so
      // neither is compared with the thrower.
      EXPECT_EQ(asked.seat, thrower);
    }
  }

  Question asked;
  int askedToThrow = 0;
  int thrower = 0;
  EventBoard board;
  std::vector<std::string> events;
  std::map<std::string, int> kinds;
};

TEST(Asking, WholeComputerGamesTellEveryStepOfTheBoard) {
  // The clock seeds the dice, so each value plays a different but repeatable game.
  for (double clock : {777.0, 1234.0, 40000.0}) {
    SCOPED_TRACE(clock);
    ComputerPlayer player({4, {Level::kGood, Level::kEasy}});
    HeadlessOptions options;
    options.clockSeconds = clock;
    options.computer = &player;
    GameWatch watch;
    const Conversation result = RunSession(
        options, "key x y\nrun\nkey 4\nrun\nscreen\nkey n\nrun\nkey x\nrun\nquit\n", &watch);
    // Guards the iterators below, which take the 25 screen rows from index 4 up to 29.
    ASSERT_GE(result.transcript.size(), 29u);
    const std::vector<std::string> screen(result.transcript.begin() + 4,
                                          result.transcript.begin() + 29);
    ASSERT_FALSE(watch.events.empty());
    EXPECT_EQ(watch.events.front(), "newgame");
    EXPECT_EQ(watch.events.back(), "win " + std::to_string(watch.board.Winner()));
    // The screen is captured after the win, and its top row must still name the winner as the
    // player whose turn it is.
    EXPECT_TRUE(ScreenRow(screen, 1).starts_with(
        "Computer " + std::to_string(watch.board.Winner()) + " is aan de beurt"));
    for (const char* kind : {"opening", "title", "count", "name", "throw", "again", "exit"}) {
      // Indexing the map gives 0 for a kind that was never asked, so a missing one fails this
      // check by name.
      EXPECT_GT(watch.kinds[kind], 0) << kind;
    }
  }
}

}  // namespace
}  // namespace kegel::testing

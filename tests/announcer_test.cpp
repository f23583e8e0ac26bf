/*
 * Checks what the announcer says and what it answers when asked, along with the squares its pawn
 * tracking works out. One test plays a whole headless game with fixed answers and a fixed clock,
 * and compares every sentence with a stored transcript. The others run no machine: they feed
 * hand-made events and questions in game order and read the Dutch text or the landing square back.
 * Events come before the question that depends on them, because the announcer words its sentences
 * from the events told so far.
 */
#include "hostkit/speech/announcer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/program.h"
#include "hosts/headless/session.h"
#include "pc/keyboard.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

// Answers every question of a game with the first key the game takes there
// (a space where any key answers), "n" to playing again.
class FirstKeys final : public KeySource {
 public:
  void Watch(const Machine& machine) { machine_ = &machine; }
  // Declines when nothing is asked and when text is wanted, so the two names come from the script
  // instead. The order of the tests matters: playing again gets its "n" before the key list is
  // looked at, which lets the run end, and a question open to any key gets a space even if it also
  // lists keys such as "k".
  std::optional<Press> Answer() override {
    const Question& question = machine_->Asking();
    if (question.kind == QuestionKind::kNone || question.text) return std::nullopt;
    if (question.kind == QuestionKind::kAgain) return Press{"n"};
    if (question.anyKey) return Press{" "};
    for (const std::string& key : question.keys) {
      // F10 is passed over wherever it stands in the list; a question that offers nothing else
      // gets no answer.
      if (key != Keyboard::Extended(scan::kF10)) return Press{key};
    }
    return std::nullopt;
  }

 private:
  // Not owned, and null until Watch is called; Answer reads through it unchecked, so the program
  // must call Watch before the game asks anything.
  const Machine* machine_ = nullptr;
};

// The time of day at which the seeded game starts: noon, as in the terminal
// test of the screen-reader mode.
constexpr double kSeededClock = 43200;
constexpr const char* kSetup = "key x y 2\ntype Anna\nkey enter\ntype Bert\nkey enter\n";

// Plays one game from setup to quit and returns the sentences in the order they were spoken. It
// runs on copies of the tune and colour files in a directory of its own, so a game that saves its
// colours leaves the shipped data alone.
std::vector<std::string> SeededTranscript() {
  const auto directory = testing::MakeTemporaryDirectory();
  for (const char* name : {"MUZIEK", "KLEUR"}) {
    std::filesystem::copy_file(testing::ShippedData() / name, directory / name);
  }
  std::vector<std::string> lines;
  Announcer announcer([&lines](const std::string& sentence) { lines.push_back(sentence); });
  FirstKeys keys;
  HeadlessOptions options;
  options.clockSeconds = kSeededClock;
  options.gameDirectory = directory;
  options.computer = &keys;
  // Observer and key source are attached before RunProgram, so the transcript starts with the
  // program's very first question.
  const Program program = [&](Machine& machine) {
    machine.AddObserver(announcer);
    keys.Watch(machine);
    const int status = RunProgram(machine);
    machine.RemoveObserver(announcer);
    return status;
  };
  std::istringstream in(std::string(kSetup) + "run\nquit\n");
  std::ostringstream out;
  std::ostringstream errors;
  HeadlessSession(options, program, in, out, errors).Run();
  std::filesystem::remove_all(directory);
  return lines;
}

TEST(Announcer, TellsASeededGameAsItsTranscript) {
  const std::vector<std::string> lines = SeededTranscript();
  const std::filesystem::path golden =
      std::filesystem::path(KEGEL_SOURCE_DIR) / "tests/golden/seeded_game.transcript";
  std::ifstream in(golden);
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  // The actual lines are written out before the assertions, since a failing ASSERT_EQ leaves the
  // test at once.
  if (lines != expected) {
    std::ofstream actual(golden.string() + ".actual");
    for (const std::string& line : lines) actual << line << '\n';
  }
  // Equal sizes are required first, which keeps the index of the loop below inside both lists.
  ASSERT_EQ(lines.size(), expected.size()) << "see " << golden.string() << ".actual";
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST(Announcer, AnswersTheFrontEndsQuestionsFromWhatItWasTold) {
  std::vector<std::string> said;
  Announcer announcer([&said](const std::string& sentence) { said.push_back(sentence); });
  EXPECT_EQ(announcer.MyPawns(), "Er is nog geen spel.");
  EXPECT_EQ(announcer.LastThrow(), "Er is nog niet gegooid.");
  EXPECT_EQ(announcer.KeysAsked(), "Het spel vraagt nu niets.");
  const auto event = [&](EventKind kind, int seat, int pawn = 0, int value = 0) {
    GameEvent e;
    e.kind = kind;
    e.seat = seat;
    e.pawn = pawn;
    e.value = value;
    return e;
  };
  GameEvent newGame = event(EventKind::kNewGame, 0);
  newGame.names = {"Anna", "Bert"};
  announcer.Happened(newGame);
  announcer.Happened(event(EventKind::kThrow, 2, 0, 6));
  // An entry carries no square; the answers further down show that seat 2 enters on square 11.
  announcer.Happened(event(EventKind::kEntry, 2, 1));
  GameEvent move = event(EventKind::kMove, 2, 1);
  move.from = 11;
  move.to = 9 + 30;  // round the track to square 39
  announcer.Happened(move);
  // Pawn 1 has already left square 11, so pawn 2 can enter there.
  announcer.Happened(event(EventKind::kEntry, 2, 2));
  announcer.Happened(event(EventKind::kThrow, 2, 0, 5));
  const std::string f10 = Keyboard::Extended(scan::kF10);
  // The sentence describes the listed pawns only: pawns 3 and 4 are at home and F10 adds no
  // clause. The track has 40 squares, so 39 + 5 = 44 becomes square 4.
  announcer.QuestionChanged(Question{QuestionKind::kPawn, 2, {"1", "2", f10}});
  // Pawn 1 on 39 goes round to 4; pawn 2 on 11 goes to 16.
  EXPECT_EQ(said.back(),
            "Welke pion verplaats je? Pion 1 gaat naar veld 4 en pion 2 gaat naar veld 16.");
  EXPECT_EQ(announcer.MyPawns(),
            "Bert: pion 1 op veld 39, pion 2 op veld 11, pion 3 thuis en pion 4 thuis.");
  EXPECT_EQ(announcer.LastThrow(), "Bert gooide 5.");
  EXPECT_EQ(announcer.KeysAsked(), "Toetsen: 1, 2 of F10.");
  EXPECT_EQ(announcer.LastSentence(), said.back());
  // Seat and pawn name the one that captures, owner and ownerPawn the one that is thrown out; the
  // sentence is about the latter.
  GameEvent capture = event(EventKind::kCapture, 2, 2);
  capture.owner = 1;
  capture.ownerPawn = 3;
  announcer.Happened(capture);
  EXPECT_EQ(said.back(), "Pion 3 van Anna ligt eruit!!");
  announcer.QuestionChanged(Question{QuestionKind::kQuit, 0, {"j", "J", "n", "N", f10}});
  EXPECT_EQ(said.back(), "Stoppen Ja / Nee ?");
  // At the table's question the seat whose turn it is still counts.
  EXPECT_EQ(announcer.MyPawns(),
            "Bert: pion 1 op veld 39, pion 2 op veld 11, pion 3 thuis en pion 4 thuis.");
  EXPECT_EQ(announcer.AllPawns(),
            "Anna: pion 1 thuis, pion 2 thuis, pion 3 thuis en pion 4 thuis; Bert: pion 1 op veld "
            "39, pion 2 op veld 11, pion 3 thuis en pion 4 thuis.");
  announcer.QuestionChanged(Question{QuestionKind::kThrow, 2, {f10}, true});
  EXPECT_EQ(announcer.KeysAsked(), "Toetsen: F10, of een andere toets.");
}

// The last throw is the one of the seat that threw, whoever is asked next:
// a computer's throw stays its own at the next player's question.
TEST(Announcer, SaysWhoThrewLastWhateverTheNextQuestion) {
  struct Case {
    int thrower;
    int value;
    Question next;
    const char* said;
  };
  const std::string f10 = Keyboard::Extended(scan::kF10);
  const Case cases[] = {
      {2, 4, Question{QuestionKind::kThrow, 1, {"k", f10}, true}, "Bert gooide 4."},
      {3, 6, Question{QuestionKind::kThrow, 3, {"k", f10}, true}, "Computer gooide 6."},
      {1, 3, Question{QuestionKind::kPawn, 1, {"1", "2", f10}}, "Anna gooide 3."},
      {3, 2, Question{QuestionKind::kThrow, 2, {f10}, true}, "Computer gooide 2."},
      {2, 5, Question{QuestionKind::kQuit, 0, {"j", "n", f10}}, "Bert gooide 5."},
  };
  for (const Case& c : cases) {
    // Only LastThrow is read here, so no receiver for sentences is given.
    Announcer announcer({});
    GameEvent newGame;
    newGame.kind = EventKind::kNewGame;
    newGame.names = {"Anna", "Bert", "Computer"};
    announcer.Happened(newGame);
    GameEvent thrown;
    thrown.kind = EventKind::kThrow;
    thrown.seat = c.thrower;
    thrown.value = c.value;
    announcer.Happened(thrown);
    announcer.QuestionChanged(c.next);
    EXPECT_EQ(announcer.LastThrow(), c.said) << "seat " << c.thrower << " threw " << c.value;
  }
}

TEST(Announcer, KnowsWhereAThrowTakesAPawn) {
  struct Case {
    int seat;
    int from;
    int value;
    std::optional<int> landing;
  };
  // Seats 1 to 4 start on squares 1, 11, 21 and 31, and a pawn that reaches or passes its own
  // start after a round has finished. Seat 1 on 37 with a 4 would reach 41, beyond its last square
  // 40; seat 2 on 8 with a 3 reaches 11, its start. Others wrap: 38 + 5 = 43 is square 3 for seat
  // 2, and the own pawn on 2 does not stop it in passing. Seat 3 gets no landing, because 38 + 4 =
  // 42 is square 2, where its own pawn stands.
  const Case cases[] = {{1, 37, 4, PawnPlaces::kFinished},
                        {1, 40, 1, PawnPlaces::kFinished},
                        {2, 11, 6, 17},
                        {2, 38, 5, 3},
                        {2, 8, 3, PawnPlaces::kFinished},
                        {3, 38, 4, std::nullopt},
                        {4, 30, 1, PawnPlaces::kFinished},
                        {4, 36, 5, 1}};
  for (const Case& c : cases) {
    PawnPlaces places;
    GameEvent move;
    move.kind = EventKind::kMove;
    move.seat = c.seat;
    move.pawn = 1;
    // The move alone places the pawn: no entry comes before it and the square it leaves is not
    // filled in.
    move.to = c.from;
    places.Apply(move);
    move.pawn = 2;
    move.to = 2;  // an own pawn on square 2
    places.Apply(move);
    EXPECT_EQ(places.Landing(c.seat, 1, c.value), c.landing) << c.seat << " " << c.from;
  }
}

}  // namespace
}  // namespace kegel

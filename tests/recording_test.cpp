// Recordings: the file format, and games that replay exactly, or say where
// they went apart.
#include "hostkit/replay/recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "computer/computer_player.h"
#include "hostkit/input/key_names.h"
#include "hostkit/replay/replay_feed.h"
#include "tests/support/computer_games.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

const std::string kHead = "kegelrace recording 1\noptions --adapter vga\nclock 0\n";

TEST(RecordingFormat, MalformedRecordingsAreRefusedNamingTheLine) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "game.rec: line 1: the recording ends before its clock line"},
      {"kegelrace recording 3\n", "game.rec: line 1: this is not a kegelrace recording"},
      {"kegelrace recording 1 \n", "game.rec: line 1: this is not a kegelrace recording"},
      {"kegelrace recording 1\nclock 0\n", "game.rec: line 2: the options line is missing"},
      {"kegelrace recording 1\noptions\nclock 86400\n", "game.rec: line 3: \"clock SECONDS\""},
      {kHead + "key 10 x\nkey 5 y\n", "game.rec: line 5: the key comes before"},
      {kHead + "key 10 nokey\n", "game.rec: line 4: \"key TIME NAME\" expected"},
      {kHead + "key -1 x\n", "game.rec: line 4: \"key TIME NAME\" expected"},
      {kHead + "key 10 code:0\n", "game.rec: line 4: \"key TIME NAME\" expected"},
      {kHead + "\n  \nkey 5 x\n", "game.rec: line 4: \"key\" or \"end\" expected"},
      {kHead + "end 5 tones 1 ab screen\n", "game.rec: line 4: \"end TIME tones COUNT"},
      {kHead + "end 5 tones 1 ab screen cd\nkey 6 x\n", "game.rec: line 5: nothing may follow"},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseRecording(c.text, "game.rec");
    ASSERT_FALSE(parsed) << c.text;
    // Only the start is compared, so a case gives as much of the sentence as tells its fault and
    // its line.
    EXPECT_TRUE(parsed.Why().starts_with(c.error)) << parsed.Why();
  }
}

// Each key goes through CodeNameOfKey into the text and must come back as the same bytes,
// including control characters, a byte above 127 and extended keys. They all carry time 7, since
// equal times count as in order.
TEST(RecordingFormat, KeysKeepTheirCodesAndTheHeadItsValues) {
  const std::string keys[] = {"x",
                              "~",
                              " ",
                              "\r",
                              "\x1b",
                              "\b",
                              std::string(1, '\xe1'),
                              Keyboard::Extended(68),
                              Keyboard::Extended(75)};
  // The first line ends in a carriage return and a line feed, the others in a line feed alone; one
  // file may mix both.
  std::string text = "kegelrace recording 1\r\noptions --computer 2\nclock 45296.318\n";
  for (const std::string& key : keys) text += "key 7 " + CodeNameOfKey(key) + "\n";
  text += "end 9 tones 12 00000000000000ff screen 1\n";
  const auto parsed = ParseRecording(text, "game.rec");
  ASSERT_TRUE(parsed) << parsed.Why();
  const Recording& recording = *parsed;
  EXPECT_EQ(recording.options, (std::vector<std::string>{"--computer", "2"}));
  EXPECT_EQ(recording.clockSeconds, 45296.318);
  ASSERT_EQ(recording.keys.size(), std::size(keys));
  for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(recording.keys[i].key, keys[i]);
  ASSERT_TRUE(recording.end);
  // The count is decimal but the hash is hexadecimal, so the digits ff come back as 255.
  EXPECT_EQ(recording.end->tones.count, 12u);
  EXPECT_EQ(recording.end->tones.hash, 255u);
}

TEST(RecordingFormat, BothVersionsAreReadAndBlankLinesMayEndTheFile) {
  struct Case {
    std::string text;
    // Only a version 2 key line carries a screen, written in hexadecimal; a version 1 key must
    // come back without one, not with 0.
    std::optional<std::uint32_t> screen;
    bool end;
  } cases[] = {
      {kHead + "key 7 x\n\n", std::nullopt, false},
      {kHead + "key 7 x\nend 9 tones 1 ab screen cd\n \n\n", std::nullopt, true},
      {"kegelrace recording 2\noptions\nclock 0\nkey 7 x 00c0ffee\r\n\r\n", 0xc0ffee, false},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseRecording(c.text, "game.rec");
    ASSERT_TRUE(parsed) << parsed.Why();
    ASSERT_EQ(parsed->keys.size(), 1u) << c.text;
    EXPECT_EQ(parsed->keys[0].key, "x");
    EXPECT_EQ(parsed->keys[0].screen, c.screen) << c.text;
    EXPECT_EQ(parsed->end.has_value(), c.end) << c.text;
  }
  // A key line of one version is no key line of the other.
  const auto old = ParseRecording(kHead + "key 7 x 00c0ffee\n", "game.rec");
  ASSERT_FALSE(old);
  EXPECT_TRUE(old.Why().starts_with("game.rec: line 4: \"key TIME NAME\" expected")) << old.Why();
  const auto missing = ParseRecording("kegelrace recording 2\noptions\nclock 0\nkey 7 x\n", "r");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Why(), "r: line 4: \"key TIME NAME SCREEN\" expected");
}

TEST(RecordingFormat, ARecordingIsRefusedAtItsFirstBadLineBeforeTheRestIsRead) {
  // Garbage is refused with its first piece, and a line too long to be one
  // before its end has come.
  struct Case {
    // The whole piece goes into one Take. The long tails have no line feed, so a reader that
    // waited for one before judging the line would give no fault here.
    std::string piece;
    std::string error;
  } cases[] = {
      {"GIF89a\x01\x02\n" + std::string(60000, '\xff'), "r: line 1: this is not a kegelrace"},
      {std::string(kMostRecordingLineBytes + 1, 'k'), "r: line 1: this is not a kegelrace"},
      {kHead + "key 1 x\n" + std::string(kMostRecordingLineBytes + 1, ' '),
       "r: line 5: longer than 4096 bytes"},
      {kHead + "key 1 x\nkey\n" + std::string(60000, 'k'), "r: line 5: \"key TIME NAME\""},
  };
  for (const Case& c : cases) {
    RecordingReader reader("r");
    // The fault has to come from Take itself; this loop never calls Finish.
    const auto fault = reader.Take(c.piece);
    ASSERT_TRUE(fault) << c.error;
    EXPECT_TRUE(fault->sentence.starts_with(c.error)) << fault->sentence;
  }
  // The longest line allowed is read, in pieces of any size.
  RecordingReader reader("r");
  // "key 2 y" is 7 bytes, so 4089 spaces bring the line to exactly the 4096 allowed, its line feed
  // not counted. The cases above have one byte more and are refused.
  const std::string text =
      kHead + "key 1 x\nkey 2 y" + std::string(kMostRecordingLineBytes - 7, ' ') + "\n";
  // With one byte to a call, the reader must keep the unfinished line between calls and may not
  // fault it for being incomplete.
  for (const char c : text) ASSERT_FALSE(reader.Take(std::string_view(&c, 1)));
  const auto read = reader.Finish();
  ASSERT_TRUE(read) << read.Why();
  EXPECT_EQ(read->keys.size(), 2u);
}

TEST(RecordingFormat, ARecordingHoldsAtMostItsBoundOfKeys) {
  RecordingReader reader("r");
  ASSERT_FALSE(reader.Take(kHead));
  for (std::size_t i = 0; i < kMostRecordedKeys; ++i) ASSERT_FALSE(reader.Take("key 5 x\n"));
  const auto fault = reader.Take("key 5 x\n");
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->sentence, "r: line " + std::to_string(kMostRecordedKeys + 4) +
                                 ": more keys than the 1000000 a recording may hold");
  // One of the program's own holds every key its game took.
  RecordingReader own("r", RecordingSource::kOwn);
  ASSERT_FALSE(own.Take(kHead));
  // The <= gives one key more than the bound, 1000001 in all, and none of them may be refused.
  for (std::size_t i = 0; i <= kMostRecordedKeys; ++i) ASSERT_FALSE(own.Take("key 5 x\n"));
  const auto read = own.Finish();
  ASSERT_TRUE(read) << read.Why();
  EXPECT_EQ(read->keys.size(), kMostRecordedKeys + 1);
  EXPECT_EQ(read->cutShort, "");
}

TEST(RecordingFormat, AProgramsOwnRecordingEndsAtItsLastWholeKey) {
  const std::string head = "kegelrace recording 2\noptions --adapter vga\nclock 0\n";
  const std::string keys = head + "key 5 x 00000001\nkey 9 y 00000002\n";
  const std::string upToTwo = "; it is read up to its last whole key (key 2)";
  struct Case {
    const char* what;
    std::string text;
    std::size_t keys;
    std::string cutShort;
  } cases[] = {
      {"whole", keys + "end 12 tones 1 ab screen cd\n", 2, ""},
      {"cut in a key", keys + "key 12 z 0000", 2,
       "own: line 6: the line ends before its line feed" + upToTwo},
      {"cut in the end", keys + "end 12 tones 1", 2,
       "own: line 6: the line ends before its line feed" + upToTwo},
      {"cut in its first key", head + "key 5", 0,
       "own: line 4: the line ends before its line feed; it is read up to its last whole key (it "
       "has none)"},
      {"garbage after a key", keys + "\xff\xfe\x01\nkey 20 z 00000003\n", 2,
       "own: line 6: \"key\" or \"end\" expected" + upToTwo},
      {"a line too long", keys + std::string(kMostRecordingLineBytes + 1, 'k') + "\nkey 20 z 0\n",
       2, "own: line 6: longer than 4096 bytes" + upToTwo},
      {"a key out of order", keys + "key 7 z 00000003\n", 2,
       "own: line 6: the key comes before the key of the line above" + upToTwo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingReader reader("own", RecordingSource::kOwn);
    // For the program's own recording a bad line is no fault of Take, as it is for the default
    // source. The reader keeps the keys before it, and Finish gives the line and the reason in
    // cutShort.
    ASSERT_FALSE(reader.Take(c.text));
    const auto read = reader.Finish();
    ASSERT_TRUE(read) << read.Why();
    // A well-formed key behind the bad line does not count either: the garbage case ends with a
    // good key 20 and still yields 2 keys.
    EXPECT_EQ(read->keys.size(), c.keys);
    EXPECT_EQ(read->cutShort, c.cutShort);
    EXPECT_EQ(read->clockSeconds, 0);
    // Whatever it holds after the cut is not read.
    EXPECT_FALSE(read->end.has_value() && !c.cutShort.empty());
  }
  // A recording cut before its clock line holds no game to go on with.
  for (const std::string text :
       {"kegelrace recording 2\noptions --adapter vga\ncl", "kegelrace recording 2\nopt"}) {
    SCOPED_TRACE(text);
    RecordingReader reader("own", RecordingSource::kOwn);
    EXPECT_FALSE(reader.Take(text));
    // Take cannot know that no more text is coming, so only Finish can tell that the clock line is
    // missing.
    EXPECT_FALSE(reader.Finish());
  }
}

// A person (seat 1) against the computer (seat 2) who opens the colour
// settings, asks the quit question twice over, plays on with digits, plays a
// second game and stops.
class Person {
 public:
  // Gets the lines that answered the batch before and returns the next batch of commands. The
  // first call has no answer yet and types two keys ahead; once the ending has been asked for, the
  // batch returned is empty.
  std::string Next(const std::vector<std::string>& answer) {
    if (finished_) return "";
    if (answer.empty()) return "key x y\nrun\nscreen\n";
    // A batch ends with "run" and "screen", which answer with one status line and 26 lines of
    // screen. The status is therefore 27th from the end, and row(1) is the line right after it. A
    // shorter answer would make the index wrap around.
    const std::string status = answer[answer.size() - 27];
    auto row = [&](int r) { return answer[answer.size() - 27 + static_cast<std::size_t>(r)]; };
    if (status.starts_with("ended")) {
      finished_ = true;
      // Ending picks its lines out of the answers to this batch, and the replay test asks the same
      // four questions in the same order; change them together.
      return "screen\nattrs\ntones\ntime\nquit\n";
    }
    // The opening and the title run until a key comes.
    if (status.starts_with("running")) return "key x y\nrun\nscreen\n";
    return "key " + Keys(row) + "\nrun\nscreen\n";
  }

 private:
  // Chooses the keys from the texts on the screen. The tests run from top to bottom and the first
  // match wins, so a question lying over the game has to be tested before the game's own rows.
  template <typename Row>
  std::string Keys(const Row& row) {
    if (row(1).starts_with("Hoeveel spelers?")) return "2";
    if (row(1).find("mag ik je naam even?") != std::string::npos) return "A n n a enter";
    if (row(1).starts_with("Kegelrace")) return "x";
    // The question asked again inside itself; then "n" to both.
    if (row(23).starts_with("Stoppen Ja / Nee ?")) return ++questions_ == 1 ? "f10" : "n n";
    // Both colour prompts share one counter. If this one comes first it gets "3" (count 1), the
    // next prompt gets "6" twice (counts 2 and 3) and then "esc" (4), after which this one gets
    // "esc" too. Each is thus left in the end.
    if (row(25).starts_with(" Welke kleur")) return colours_++ == 0 ? "3" : "esc";
    if (row(25).starts_with(" Verander")) return colours_++ < 3 ? "6" : "esc";
    // Another game: the keys for its opening and title typed ahead.
    if (row(21).starts_with("Nog een keer J/N")) return games_++ == 0 ? "j x y" : "n";
    if (row(1).starts_with("Anna is aan de beurt") && row(7).starts_with("Druk op een toets")) {
      // Counts the times this prompt is met, not the digits typed. The second time gets "k" and
      // the third "f10"; any other time falls through to the digits below.
      ++throws_;
      if (throws_ == 2) return "k";
      if (throws_ == 3) return "f10";
    }
    if (row(16).starts_with("Dat kan niet")) return "space";
    // Goes 1, 2, 3, 4 and back to 1, so a refused digit is followed by a different one. The member
    // keeps its value between calls, which makes the same game come out of the same screens.
    digit_ = digit_ % 4 + 1;
    return std::to_string(digit_);
  }

  bool finished_ = false;
  // The first quit question is answered with "f10", which asks it again inside itself; from the
  // second on the answer is "n n", one for each.
  int questions_ = 0;
  int colours_ = 0;
  int games_ = 0;
  int throws_ = 0;
  int digit_ = 0;
};

struct Recorded {
  std::vector<std::string> transcript;
  std::filesystem::path file;
};

Recorded PlayAndRecord(const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / "game.rec";
  // The options and the clock written into the file must agree with the player and the clock given
  // to the session below, because Replay sets up the same player and takes its clock from the
  // file.
  auto recorder = KeyRecorder::Create(file, {"--computer", "1"}, 3600);
  EXPECT_TRUE(recorder) << recorder.Why();
  ComputerPlayer computer({1, {Level::kGood}});
  HeadlessOptions options;
  options.clockSeconds = 3600;
  options.recorder = recorder->get();
  options.computer = &computer;
  Person person;
  Conversation played = Converse(options, [&](const auto& answer) { return person.Next(answer); });
  EXPECT_EQ(played.errors, "");
  // The recorder is destroyed on return, so it no longer exists when a caller opens, copies or
  // rewrites the file.
  return {played.transcript, file};
}

// The status line of the program's end, then the screen, attributes, tones
// and time asked for after it (the screen the person looked at there first is
// left out).
std::vector<std::string> Ending(const std::vector<std::string>& transcript) {
  // Searches from the back for the last "ended" line. The transcript must hold one, as the result
  // is dereferenced unchecked.
  const auto ended =
      std::find_if(transcript.rbegin(), transcript.rend(),
                   [](const std::string& line) { return line.starts_with("ended"); });
  std::vector<std::string> ending = {*ended};
  // base() of a reverse iterator points one past its element, here to the first line after the
  // status; 26 more steps over the screen the person had asked for along with the run.
  ending.insert(ending.end(), ended.base() + 26, transcript.end());
  return ending;
}

Conversation Replay(const std::filesystem::path& file, const std::string& script) {
  auto read = ReadRecording(file);
  EXPECT_TRUE(read) << read.Why();
  HeadlessOptions options;
  // The clock has to be read before the next line moves the recording into the feed. The name
  // given there is what the messages quote, also when the file is called otherwise.
  options.clockSeconds = read->clockSeconds;
  ReplayFeed feed(std::move(*read), "game.rec");
  options.replay = &feed;
  ComputerPlayer computer({1, {Level::kGood}});
  options.computer = &computer;
  return RunSession(options, script);
}

TEST(Replay, AGameWithQuestionsColoursAndAReplayReplaysToTheSameEnd) {
  const std::filesystem::path directory = MakeTemporaryDirectory();
  const Recorded original = PlayAndRecord(directory);
  const std::vector<std::string> ending = Ending(original.transcript);
  // The status and the screen make only 27 lines, so more than 52 shows that further answers are
  // there to compare.
  ASSERT_GT(ending.size(), 52u);

  // The key is typed while the feed still has keys and must be refused without disturbing the
  // replay. One long run then stands in for the person's many short ones: the end may not depend
  // on how often the game was looked at.
  const Conversation replayed =
      Replay(original.file, "key x\nrun 100000\nscreen\nattrs\ntones\ntime\nquit\n");
  EXPECT_EQ(replayed.errors, "");
  ASSERT_FALSE(replayed.transcript.empty());
  EXPECT_EQ(replayed.transcript.front(), "error the replay still has keys");
  // The first line is the refusal of the typed key, which the original game never had.
  EXPECT_EQ(std::vector<std::string>(replayed.transcript.begin() + 1, replayed.transcript.end()),
            ending);
  std::filesystem::remove_all(directory);
}

// Rewrites one line of the recording.
void Rewrite(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  // Only the first occurrence is replaced, so the text searched for must be long enough to mean
  // one place.
  const std::size_t at = content.find(from);
  // A failed assertion leaves only this function: the caller goes on with the file unchanged.
  ASSERT_NE(at, std::string::npos) << from;
  content.replace(at, from.size(), to);
  // The temporary stream is closed at the end of the statement, so the new text is in the file
  // before a replay opens it.
  std::ofstream(file) << content;
}

TEST(Replay, ARecordingThatNoLongerFitsSaysWhereItWentApart) {
  const std::filesystem::path directory = MakeTemporaryDirectory();
  const Recorded original = PlayAndRecord(directory);
  std::ifstream in(original.file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  // A key one music tick later than the program takes it, one that the key
  // before and the key after leave room for.
  auto cycleOf = [&](std::size_t i) { return std::stoull(lines[i].substr(4)); };
  std::size_t index = 10;
  while (index + 1 < lines.size() &&
         !(lines[index + 1].starts_with("key ") && cycleOf(index - 1) < cycleOf(index) &&
           cycleOf(index + 1) > cycleOf(index) + 4096)) {
    ++index;
  }
  ASSERT_LT(index + 1, lines.size());
  const std::string& line = lines[index];
  // The shift of 2048 stays below the gap of more than 4096 to the next key: a key at 10000 moves
  // to 12048 while the next lies beyond 14096. The times stay in order, so the reader accepts the
  // file and the replay has to find the difference. The name and all after it are kept.
  Rewrite(original.file, line + "\n",
          "key " + std::to_string(cycleOf(index) + 2048) + line.substr(line.find(' ', 4)) + "\n");
  const Conversation replayed = Replay(original.file, "run\nquit\n");
  EXPECT_NE(
      replayed.errors.find("game.rec: line " + std::to_string(index + 1) +
                           ": the replay went apart at key " + std::to_string(index - 2) + " ("),
      std::string::npos)
      << replayed.errors;
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace kegel::testing

namespace kegel::testing {
namespace {

TEST(Replay, AnEndThatDiffersIsToldAfterTheLastKey) {
  struct Case {
    const char* what;
    // Words count from 0: "end", time, "tones", count, tone hash, "screen", screen hash.
    int word;  // of the end line
    std::string told;
  } cases[] = {
      {"the time", 1, "it came to rest at"},
      {"the tones", 4, "its tones differ"},
      {"the screen", 6, "its screen differs"},
  };
  const std::filesystem::path directory = MakeTemporaryDirectory();
  const Recorded original = PlayAndRecord(directory);
  std::ifstream in(original.file);
  std::string line;
  std::string end;
  while (std::getline(in, line)) end = line;
  in.close();
  ASSERT_TRUE(end.starts_with("end ")) << end;
  const std::filesystem::path changedFile = directory / "changed.rec";
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so just one word differs from what was recorded.
    std::filesystem::copy_file(original.file, changedFile,
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> words;
    std::istringstream split(end);
    for (std::string word; split >> word;) words.push_back(word);
    // The time grows by 1 and so still follows the last key, and "1234" reads as a hexadecimal
    // hash. The line stays well-formed, and the fault must come from the comparison at the end.
    words[c.word] = c.word == 1 ? std::to_string(std::stoull(words[1]) + 1) : "1234";
    std::string changed = words[0];
    for (std::size_t i = 1; i < words.size(); ++i) changed += " " + words[i];
    Rewrite(changedFile, end, changed);
    const Conversation replayed = Replay(changedFile, "run 100000\nquit\n");
    EXPECT_NE(replayed.errors.find("the replay went apart after its last key: " + c.told),
              std::string::npos)
        << c.what << ": " << replayed.errors;
  }
  std::filesystem::remove_all(directory);
}

TEST(Replay, TwoKeysSwappedAtOneInstantAreToldAtTheFirstOfThem) {
  // The keys of a name typed ahead are taken at one instant: swapped, they
  // come at the same times and the screen shows it only for a while.
  const std::filesystem::path directory = MakeTemporaryDirectory();
  const Recorded original = PlayAndRecord(directory);
  std::ifstream in(original.file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  auto words = [&](std::size_t i) {
    std::vector<std::string> split;
    std::istringstream line(lines[i]);
    for (std::string word; line >> word;) split.push_back(word);
    return split;
  };
  // Starts at the first key line and looks for two neighbours with the same time but different
  // names; swapping equal names would not change the game.
  std::size_t first = 3;
  while (first + 1 < lines.size() &&
         !(words(first)[0] == "key" && words(first + 1)[0] == "key" &&
           words(first)[1] == words(first + 1)[1] && words(first)[2] != words(first + 1)[2])) {
    ++first;
  }
  ASSERT_LT(first + 1, lines.size());
  // Whole lines change places, each with the screen recorded for it. The times stay in order, so
  // the reader has nothing to refuse.
  Rewrite(original.file, lines[first] + "\n" + lines[first + 1] + "\n",
          lines[first + 1] + "\n" + lines[first] + "\n");
  const Conversation replayed = Replay(original.file, "run 100000\nquit\n");
  EXPECT_NE(replayed.errors.find("game.rec: line " + std::to_string(first + 1) +
                                 ": the replay went apart at key " + std::to_string(first - 2) +
                                 " (" + words(first + 1)[2] + " at "),
            std::string::npos)
      << replayed.errors;
  EXPECT_NE(replayed.errors.find("the program showed another screen as it took it"),
            std::string::npos)
      << replayed.errors;
  std::filesystem::remove_all(directory);
}

TEST(Replay, TheTimesItTellsAreExactForEveryTimeOfSixtyFourBits) {
  struct Case {
    // The last two cases show 1193182 cycles to a second: 596591 is half of one, and one cycle
    // short of five seconds rounds up to 5.000. The second overflows 64 bits if multiplied by 1000
    // first, and near the first one's 1.5e13 seconds neighbouring doubles lie about 0.002 s apart.
    std::uint64_t cycle;
    const char* told;
  } cases[] = {
      {18446744073709551615ULL, "(x at 15460126010708.804 s)"},
      {20000000000000000ULL, "(x at 16761902207.710 s)"},
      {1193182ULL * 5 - 1, "(x at 5.000 s)"},
      {596591, "(x at 0.500 s)"},
  };
  for (const Case& c : cases) {
    Recording recording;
    // The key has no screen to compare, which leaves its time as the difference to be told.
    recording.keys.push_back({c.cycle, "x", 4, std::nullopt});
    ReplayFeed feed(std::move(recording), "game.rec");
    // The program takes the key at cycle 0, earlier than any case recorded it, so the feed answers
    // with a sentence holding both times.
    const std::string told = feed.Taken(0, "x", VideoFrame{});
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_NE(told.find("the program took it at 0.000 s"), std::string::npos) << told;
  }
}

}  // namespace
}  // namespace kegel::testing

// The wait rule of virtual time as a table: in each situation of a wait, the
// step the timeline decides, and what the keyboard holds once the host has
// carried it out.
#include "hostkit/timeline/timeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

using namespace std::chrono_literals;
using Kind = TimelineStep::Kind;

// A host that is never asked: the tests carry out the timeline's steps.
class NoHost final : public Host {
  void WaitTicks(std::uint64_t) override {}
  void WaitForKey() override {}
  void WaitFrame() override {}
  double TimeOfDay() override { return 0; }
  void Report(const std::string&) override {}
};

class OneAnswer final : public KeySource {
 public:
  explicit OneAnswer(std::optional<Press> press) : press_(std::move(press)) {}
  std::optional<Press> Answer() override { return std::exchange(press_, std::nullopt); }

 private:
  std::optional<Press> press_;
};

// A machine and its timeline, in a fresh game directory.
struct Bench {
  explicit Bench(Pacing pacing)
      : directory(MakeTemporaryDirectory()),
        timeline(0, pacing),
        machine(host, Adapter::kVga, directory) {
    timeline.Attach(machine);
    timeline.SetReporter([this](const std::string& sentence) { reports.push_back(sentence); },
                         "; over");
  }
  ~Bench() { std::filesystem::remove_all(directory); }
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    while (!machine.Keys().Empty()) keys.push_back(machine.PollKey());
    return keys;
  }

  std::filesystem::path directory;
  NoHost host;
  Timeline timeline;
  Machine machine;
  std::vector<std::string> reports;
};

constexpr std::uint64_t kTick = kCyclesPerMusicTick;

enum class Wait { kKey, kTicks, kFrame };
enum class Then { kNothing, kPlayed, kPersonStayedAway, kPersonCame };

TEST(Timeline, EachSituationOfAWaitGivesItsStep) {
  struct Case {
    const char* situation;
    Pacing pacing;
    Wait wait;
    bool keyQueued = false;
    std::uint32_t soundTicks = 0;
    std::vector<std::uint64_t> replayKeys = {};  // cycles of "r" keys
    std::optional<KeySource::Press> computer = std::nullopt;
    bool typing = false;  // the cursor is shown
    TimelineStep step = {};
    Then then = Then::kNothing;
    std::vector<std::string> keysAfter = {};
    // The replay is caught up with (`replayKeys` may then be none), and
    // whether the program is caught up with it after the wait.
    bool catchUp = false;
    bool caughtUp = false;
  } cases[] = {
      {"a key is queued",
       Pacing::kAtOnce,
       Wait::kKey,
       true,
       100,
       {},
       {},
       false,
       {},
       Then::kNothing,
       {"k"}},
      {"the sound plays out first",
       Pacing::kAtOnce,
       Wait::kKey,
       false,
       100,
       {},
       {},
       false,
       {Kind::kPlay, 100 * kTick, true},
       Then::kPlayed},
      {"a replayed key cuts the sound short",
       Pacing::kAtOnce,
       Wait::kKey,
       false,
       100,
       {5000},
       {},
       false,
       {Kind::kPlay, 5000, true},
       Then::kPlayed,
       {"r"}},
      {"all due replayed keys at once",
       Pacing::kAtOnce,
       Wait::kKey,
       false,
       100,
       {5000, 5000},
       {},
       false,
       {Kind::kPlay, 5000, true},
       Then::kPlayed,
       {"r", "r"}},
      {"watched: no replayed key at the end of the sound",
       Pacing::kWatched,
       Wait::kKey,
       false,
       100,
       {5000},
       {},
       false,
       {Kind::kPlay, 5000, true},
       Then::kPlayed},
      {"watched: a due replayed key after a thinking pause",
       Pacing::kWatched,
       Wait::kKey,
       false,
       0,
       {0, 0},
       {},
       false,
       {Kind::kPause, 0, false, 600ms},
       Then::kPersonStayedAway,
       {"r"}},
      {"watched: a due replayed letter after a typing pause",
       Pacing::kWatched,
       Wait::kKey,
       false,
       0,
       {0},
       {},
       true,
       {Kind::kPause, 0, false, 125ms},
       Then::kPersonStayedAway,
       {"r"}},
      {"watched: a person's key in the pause comes instead",
       Pacing::kWatched,
       Wait::kKey,
       false,
       0,
       {0},
       {},
       false,
       {Kind::kPause, 0, false, 600ms},
       Then::kPersonCame},
      {"nothing to take and nothing to play: rest",
       Pacing::kAtOnce,
       Wait::kKey,
       false,
       0,
       {},
       {},
       false,
       {Kind::kRest}},
      {"the computer's move after its pause",
       Pacing::kAtOnce,
       Wait::kKey,
       false,
       0,
       {},
       KeySource::Press{"3", false},
       false,
       {Kind::kPause, 0, false, 600ms},
       Then::kPersonStayedAway,
       {"3"}},
      {"the computer's letter after a typing pause",
       Pacing::kWatched,
       Wait::kKey,
       false,
       0,
       {},
       KeySource::Press{"C", true},
       false,
       {Kind::kPause, 0, false, 125ms},
       Then::kPersonStayedAway,
       {"C"}},
      {"a person's key in the computer's pause comes instead",
       Pacing::kWatched,
       Wait::kKey,
       false,
       0,
       {},
       KeySource::Press{"3", false},
       false,
       {Kind::kPause, 0, false, 600ms},
       Then::kPersonCame},
      {"the computer is not asked while a replay has keys",
       Pacing::kAtOnce,
       Wait::kKey,
       false,
       100,
       {5000},
       KeySource::Press{"3", false},
       false,
       {Kind::kPlay, 5000, true},
       Then::kPlayed,
       {"r"}},
      {"a wait for ticks ends on a tick",
       Pacing::kAtOnce,
       Wait::kTicks,
       false,
       0,
       {},
       {},
       false,
       {Kind::kPlay, 3 * kTick, false},
       Then::kPlayed},
      {"a wait for the frame ends on the frame",
       Pacing::kAtOnce,
       Wait::kFrame,
       false,
       0,
       {},
       {},
       false,
       {Kind::kPlay, 19887, false},
       Then::kPlayed},
      {"replayed keys come at the end of a timed wait",
       Pacing::kAtOnce,
       Wait::kTicks,
       false,
       0,
       {100, 200},
       {},
       false,
       {Kind::kPlay, 3 * kTick, false},
       Then::kPlayed,
       {"r", "r"}},
      {"watched: one replayed key at the end of a timed wait",
       Pacing::kWatched,
       Wait::kTicks,
       false,
       0,
       {100, 200},
       {},
       false,
       {Kind::kPlay, 3 * kTick, false},
       Then::kPlayed,
       {"r"}},
      {"caught up with: a due replayed key at once, one at a time",
       Pacing::kWatched,
       Wait::kKey,
       false,
       0,
       {0, 0},
       {},
       false,
       {},
       Then::kNothing,
       {"r"},
       true},
      {"caught up with: the sound plays out first, the key stays due",
       Pacing::kWatched,
       Wait::kKey,
       false,
       100,
       {5000},
       {},
       false,
       {Kind::kPlay, 5000, true},
       Then::kPlayed,
       {},
       true},
      {"caught up with: the first rest after its last key goes on live",
       Pacing::kWatched,
       Wait::kKey,
       false,
       0,
       {},
       {},
       false,
       {Kind::kRest},
       Then::kNothing,
       {},
       true,
       true},
      {"caught up with: a timed wait after its last key goes on live (a tune that loops)",
       Pacing::kWatched,
       Wait::kTicks,
       false,
       0,
       {},
       {},
       false,
       {Kind::kPlay, 3 * kTick, false},
       Then::kPlayed,
       {},
       true,
       true},
      {"caught up with: a timed wait before its last key is not live yet",
       Pacing::kWatched,
       Wait::kFrame,
       false,
       0,
       {5000000},
       {},
       false,
       {Kind::kPlay, 19887, false},
       Then::kPlayed,
       {},
       true,
       false},
      {"caught up with: a rest with its keys left stops it, and the computer plays",
       Pacing::kWatched,
       Wait::kKey,
       false,
       0,
       {5000},
       KeySource::Press{"3", false},
       false,
       {Kind::kPause, 0, false, 600ms},
       Then::kPersonStayedAway,
       {"3"},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    Bench bench(c.pacing);
    OneAnswer computer(c.computer);
    bench.timeline.SetKeySource(&computer);
    std::optional<ReplayFeed> replay;
    int caughtUp = 0;
    if (c.catchUp) bench.timeline.SetCatchUp([&caughtUp] { ++caughtUp; });
    if (!c.replayKeys.empty() || c.catchUp) {
      Recording recording;
      for (const std::uint64_t cycle : c.replayKeys)
        recording.keys.push_back({cycle, "r", 4, std::nullopt});
      replay.emplace(std::move(recording), "game.rec");
      bench.timeline.SetFeeds({nullptr, &*replay});
    }
    if (c.keyQueued) bench.machine.Keys().Push("k");
    if (c.soundTicks > 0) bench.machine.Speaker().Push({1000, c.soundTicks, 0});
    bench.machine.Screen().ShowCursor(c.typing);

    const TimelineStep step = c.wait == Wait::kKey     ? bench.timeline.WaitForKey()
                              : c.wait == Wait::kTicks ? bench.timeline.WaitTicks(3)
                                                       : bench.timeline.WaitFrame();
    EXPECT_EQ(step.kind, c.step.kind);
    EXPECT_EQ(step.until, c.step.until);
    EXPECT_EQ(step.keyEnds, c.step.keyEnds);
    EXPECT_EQ(step.pause, c.step.pause);
    EXPECT_EQ(bench.timeline.Resting(), step.kind == Kind::kRest);
    std::deque<std::string> person{"p"};
    TimelineStep next;
    switch (c.then) {
      case Then::kNothing:
        break;
      case Then::kPlayed:
        bench.timeline.PlayTo(step.until);
        next = bench.timeline.Played();
        break;
      case Then::kPersonStayedAway:
        next = bench.timeline.Paused(false);
        break;
      case Then::kPersonCame:
        bench.timeline.TakePeoplesKeys(person);
        next = bench.timeline.Paused(true);
        break;
    }
    EXPECT_EQ(next.kind, Kind::kReturn);
    std::vector<std::string> keysAfter = c.keysAfter;
    if (c.then == Then::kPersonCame && c.replayKeys.empty()) keysAfter = {"p"};
    if (c.keyQueued) keysAfter = {"k"};
    EXPECT_EQ(bench.Keys(), keysAfter);
    if (c.then == Then::kPlayed) {
      EXPECT_EQ(bench.timeline.Now(), step.until);
    }
    EXPECT_EQ(caughtUp, c.caughtUp ? 1 : 0);
    if (c.caughtUp) {
      EXPECT_FALSE(bench.timeline.Replaying());
    }
  }
}

TEST(Timeline, APersonsKeyDuringAReplayHandsTheGameOver) {
  Bench bench(Pacing::kWatched);
  Recording recording;
  recording.keys = {{0, "r", 4, std::nullopt}, {10, "s", 5, std::nullopt}};
  ReplayFeed replay(std::move(recording), "game.rec");
  bench.timeline.SetFeeds({nullptr, &replay});
  std::deque<std::string> person{"p"};
  EXPECT_TRUE(bench.timeline.TakePeoplesKeys(person));
  EXPECT_TRUE(person.empty());
  EXPECT_TRUE(bench.Keys().empty());
  EXPECT_FALSE(bench.timeline.Replaying());
  EXPECT_EQ(bench.reports, std::vector<std::string>{"the replay stops at key 0 of 2; over"});
  person = {"q"};
  bench.timeline.TakePeoplesKeys(person);
  EXPECT_EQ(bench.Keys(), std::vector<std::string>{"q"});
}

TEST(Timeline, TheRecordingEndsWhereTheProgramRests) {
  struct Case {
    const char* situation;
    bool rests;
    bool ended;
    bool endLine;
  } cases[] = {
      {"at a key wait with nothing to take", true, false, true},
      {"after the program ended", false, true, true},
      {"while the program is busy", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    Bench bench(Pacing::kAtOnce);
    const std::filesystem::path file = bench.directory / "game.rec";
    auto recorder = KeyRecorder::Create(file, {}, 0);
    ASSERT_TRUE(recorder) << recorder.Why();
    bench.timeline.SetFeeds({recorder->get(), nullptr});
    bench.machine.Keys().Push("x");
    EXPECT_EQ(bench.machine.WaitForKeyPress(), "x");
    const TimelineStep step = c.rests ? bench.timeline.WaitForKey() : bench.timeline.WaitTicks(1);
    if (!c.rests) {
      bench.timeline.PlayTo(step.until);
      bench.timeline.Played();
    }
    if (c.ended) bench.timeline.ProgramEnded();
    bench.timeline.Close();
    recorder->reset();
    const auto read = ReadRecording(file);
    ASSERT_TRUE(read) << read.Why();
    ASSERT_EQ(read->keys.size(), 1u);
    EXPECT_EQ(read->keys[0].cycle, 0u);
    EXPECT_EQ(read->end.has_value(), c.endLine);
    if (read->end) {
      EXPECT_EQ(read->end->cycle, c.rests ? 0 : kTick);
    }
  }
}

}  // namespace
}  // namespace kegel::testing

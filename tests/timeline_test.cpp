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
#include "tests/support/timeline_parts.h"

namespace kegel::testing {
namespace {

using namespace std::chrono_literals;
using Kind = TimelineStep::Kind;

// A machine and its timeline, in a fresh game directory.
struct Bench {
  // Every row of a table builds a new one, so the clock starts at cycle 0 with an empty keyboard
  // queue and no sound playing. The timeline is attached in the body because the machine is
  // initialised after it.
  explicit Bench(Pacing pacing)
      : directory(MakeTemporaryDirectory()),
        timeline(0, pacing),
        machine(host, Adapter::kVga, directory) {
    timeline.Attach(machine);
    // The second argument becomes the tail of what is reported: the takeover test below expects
    // "the replay stops at key 0 of 2; over".
    timeline.SetReporter([this](const std::string& sentence) { reports.push_back(sentence); },
                         "; over");
  }
  ~Bench() { std::filesystem::remove_all(directory); }
  // Empties the queue as it reads, so a second call returns just the keys that came in since the
  // first.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    while (!machine.Keys().Empty()) keys.push_back(machine.PollKey());
    return keys;
  }

  // The order matters: the machine is constructed from the host and the directory, so both must
  // stand before it.
  std::filesystem::path directory;
  NoHost host;
  Timeline timeline;
  Machine machine;
  std::vector<std::string> reports;
};

// Steps give their end in cycles, so a wait of 3 ticks from cycle 0 must end at 3 * kTick.
constexpr std::uint64_t kTick = kCyclesPerMusicTick;

// Which of the timeline's three waits the case enters.
enum class Wait { kKey, kTicks, kFrame };
// What the test does in the host's place after the step: nothing, play up to the step's end, or
// finish a pause without or with a key from a person.
enum class Then { kNothing, kPlayed, kPersonStayedAway, kPersonCame };

TEST(Timeline, EachSituationOfAWaitGivesItsStep) {
  using enum Pacing;
  using enum Wait;
  using enum TimelineStep::Kind;
  using enum Then;
  using Press = KeySource::Press;
  // The rows below fill these fields by position, so a field added anywhere but at the end shifts
  // the values after it.
  struct Case {
    const char* situation;
    Pacing pacing;
    Wait wait;
    // A queued key goes before all else: the wait returns at once, even with 100 ticks of sound
    // still to play.
    bool keyQueued = false;
    // The length of the one tone queued before the wait. A key wait with 100 here plays until 100
    // * kTick unless a replayed key falls due earlier.
    std::uint32_t soundTicks = 0;
    // A key at cycle 0 is due as the wait begins; one at 5000 is not, and it ends a playing sound
    // at 5000.
    std::vector<std::uint64_t> replayKeys = {};  // cycles of "r" keys
    // The flag in the press chooses the pause before it: false gives 600 ms, true 125 ms, whether
    // or not the cursor is shown.
    std::optional<Press> computer = std::nullopt;
    // For a replayed key it is the cursor that chooses the pause: 125 ms when shown, 600 ms when
    // hidden.
    bool typing = false;  // the cursor is shown
    // Left at its default, the step is a plain return: the wait is over with nothing to play or to
    // pause for.
    TimelineStep step = {};
    Then then = Then::kNothing;
    // In the rows where a person's key comes this stays empty; the loop below works out whether
    // that key reaches the program.
    std::vector<std::string> keysAfter = {};
    // The replay is caught up with (`replayKeys` may then be none), and
    // whether the program is caught up with it after the wait.
    bool catchUp = false;
    bool caughtUp = false;
  } cases[] = {
      // clang-format off
      // Each case: its situation, and below it
      // pacing    wait    keyQueued soundTicks replayKeys    computer           typing step                        then               keysAfter   catchUp caughtUp
      {"a key is queued",
         kAtOnce,  kKey,   true,     100,       {},           {},                false, {},                         kNothing,          {"k"},      false,  false},
      {"the sound plays out first",
         kAtOnce,  kKey,   false,    100,       {},           {},                false, {kPlay, 100 * kTick, true}, kPlayed,           {},         false,  false},
      {"a replayed key cuts the sound short",
         kAtOnce,  kKey,   false,    100,       {5000},       {},                false, {kPlay, 5000, true},        kPlayed,           {"r"},      false,  false},
      {"all due replayed keys at once",
         kAtOnce,  kKey,   false,    100,       {5000, 5000}, {},                false, {kPlay, 5000, true},        kPlayed,           {"r", "r"}, false,  false},
      {"watched: no replayed key at the end of the sound",
         kWatched, kKey,   false,    100,       {5000},       {},                false, {kPlay, 5000, true},        kPlayed,           {},         false,  false},
      {"watched: a due replayed key after a thinking pause",
         kWatched, kKey,   false,    0,         {0, 0},       {},                false, {kPause, 0, false, 600ms},  kPersonStayedAway, {"r"},      false,  false},
      {"watched: a due replayed letter after a typing pause",
         kWatched, kKey,   false,    0,         {0},          {},                true,  {kPause, 0, false, 125ms},  kPersonStayedAway, {"r"},      false,  false},
      {"watched: a person's key in the pause comes instead",
         kWatched, kKey,   false,    0,         {0},          {},                false, {kPause, 0, false, 600ms},  kPersonCame,       {},         false,  false},
      {"nothing to take and nothing to play: rest",
         kAtOnce,  kKey,   false,    0,         {},           {},                false, {kRest},                    kNothing,          {},         false,  false},
      {"the computer's move after its pause",
         kAtOnce,  kKey,   false,    0,         {},           Press{"3", false}, false, {kPause, 0, false, 600ms},  kPersonStayedAway, {"3"},      false,  false},
      {"the computer's letter after a typing pause",
         kWatched, kKey,   false,    0,         {},           Press{"C", true},  false, {kPause, 0, false, 125ms},  kPersonStayedAway, {"C"},      false,  false},
      {"a person's key in the computer's pause comes instead",
         kWatched, kKey,   false,    0,         {},           Press{"3", false}, false, {kPause, 0, false, 600ms},  kPersonCame,       {},         false,  false},
      {"the computer is not asked while a replay has keys",
         kAtOnce,  kKey,   false,    100,       {5000},       Press{"3", false}, false, {kPlay, 5000, true},        kPlayed,           {"r"},      false,  false},
      {"a wait for ticks ends on a tick",
         kAtOnce,  kTicks, false,    0,         {},           {},                false, {kPlay, 3 * kTick, false},  kPlayed,           {},         false,  false},
      {"a wait for the frame ends on the frame",
         kAtOnce,  kFrame, false,    0,         {},           {},                false, {kPlay, 19887, false},      kPlayed,           {},         false,  false},
      {"replayed keys come at the end of a timed wait",
         kAtOnce,  kTicks, false,    0,         {100, 200},   {},                false, {kPlay, 3 * kTick, false},  kPlayed,           {"r", "r"}, false,  false},
      {"watched: one replayed key at the end of a timed wait",
         kWatched, kTicks, false,    0,         {100, 200},   {},                false, {kPlay, 3 * kTick, false},  kPlayed,           {"r"},      false,  false},
      {"caught up with: a due replayed key at once, one at a time",
         kWatched, kKey,   false,    0,         {0, 0},       {},                false, {},                         kNothing,          {"r"},      true,   false},
      {"caught up with: the sound plays out first, the key stays due",
         kWatched, kKey,   false,    100,       {5000},       {},                false, {kPlay, 5000, true},        kPlayed,           {},         true,   false},
      {"caught up with: the first rest after its last key goes on live",
         kWatched, kKey,   false,    0,         {},           {},                false, {kRest},                    kNothing,          {},         true,   true},
      {"caught up with: a timed wait after its last key goes on live (a tune that loops)",
         kWatched, kTicks, false,    0,         {},           {},                false, {kPlay, 3 * kTick, false},  kPlayed,           {},         true,   true},
      {"caught up with: a timed wait before its last key is not live yet",
         kWatched, kFrame, false,    0,         {5000000},    {},                false, {kPlay, 19887, false},      kPlayed,           {},         true,   false},
      {"caught up with: a rest with its keys left stops it, and the computer plays",
         kWatched, kKey,   false,    0,         {5000},       Press{"3", false}, false, {kPause, 0, false, 600ms},  kPersonStayedAway, {"3"},      true,   true},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    Bench bench(c.pacing);
    // The timeline is given the addresses of this and of the replay, so both have to last until
    // the case's final check.
    OneAnswer computer(c.computer);
    bench.timeline.SetKeySource(&computer);
    std::optional<ReplayFeed> replay;
    // A count and not a flag, so that a second call in the same wait would fail the case.
    int caughtUp = 0;
    if (c.catchUp) bench.timeline.SetCatchUp([&caughtUp] { ++caughtUp; });
    // A case that catches up gets a feed even without keys: an empty recording is already at its
    // end, so the first rest goes live.
    if (!c.replayKeys.empty() || c.catchUp) {
      Recording recording;
      for (const std::uint64_t cycle : c.replayKeys)
        recording.keys.push_back({cycle, "r", 4, std::nullopt});
      replay.emplace(std::move(recording), "game.rec");
      bench.timeline.SetFeeds({nullptr, &*replay});
    }
    // Goes straight into the keyboard, past the timeline, as a key left over from before the wait.
    if (c.keyQueued) bench.machine.Keys().Push("k");
    if (c.soundTicks > 0) bench.machine.Speaker().Push({1000, c.soundTicks, 0});
    bench.machine.Screen().ShowCursor(c.typing);

    // The clock stands at 0 here, so the expected ends are absolute cycles as well as lengths.
    const TimelineStep step = c.wait == Wait::kKey     ? bench.timeline.WaitForKey()
                              : c.wait == Wait::kTicks ? bench.timeline.WaitTicks(3)
                                                       : bench.timeline.WaitFrame();
    EXPECT_EQ(step.kind, c.step.kind);
    EXPECT_EQ(step.until, c.step.until);
    EXPECT_EQ(step.keyEnds, c.step.keyEnds);
    EXPECT_EQ(step.pause, c.step.pause);
    EXPECT_EQ(bench.timeline.Resting(), step.kind == Kind::kRest);
    std::deque<std::string> person{"p"};
    // Its default kind is kReturn, so the check after the switch also holds for cases that carry
    // out nothing.
    TimelineStep next;
    switch (c.then) {
      case Then::kNothing:
        break;
      case Then::kPlayed:
        // The clock has to move before Played() is called, since the keys handed over are those
        // due by then: with keys at 5000 and a step until 5000, both arrive when pacing is
        // kAtOnce, and none yet at a key wait when it is kWatched.
        bench.timeline.PlayTo(step.until);
        next = bench.timeline.Played();
        break;
      case Then::kPersonStayedAway:
        // Nobody pressed a key, so the pause ends by delivering the key it was held for, the
        // replay's or the computer's.
        next = bench.timeline.Paused(false);
        break;
      case Then::kPersonCame:
        // The person's key is handed in before the pause is reported as cut short, and it takes
        // the place of the key the pause was for.
        bench.timeline.TakePeoplesKeys(person);
        next = bench.timeline.Paused(true);
        break;
    }
    EXPECT_EQ(next.kind, Kind::kReturn);
    std::vector<std::string> keysAfter = c.keysAfter;
    // Against the computer the person's "p" goes to the program. During a replay it is used up in
    // stopping the replay, and the queue stays empty.
    if (c.then == Then::kPersonCame && c.replayKeys.empty()) keysAfter = {"p"};
    if (c.keyQueued) keysAfter = {"k"};
    EXPECT_EQ(bench.Keys(), keysAfter);
    if (c.then == Then::kPlayed) {
      EXPECT_EQ(bench.timeline.Now(), step.until);
    }
    EXPECT_EQ(caughtUp, c.caughtUp ? 1 : 0);
    // Going live drops the feed even when keys are left in it, as in the last row, whose key at
    // 5000 is never reached.
    if (c.caughtUp) {
      EXPECT_FALSE(bench.timeline.Replaying());
    }
  }
}

// The first key a person gives during a replay just stops it and is swallowed; the keys after that
// are ordinary input.
TEST(Timeline, APersonsKeyDuringAReplayHandsTheGameOver) {
  Bench bench(Pacing::kWatched);
  Recording recording;
  // The report counts from these: none of the two has been delivered when the person steps in,
  // hence "key 0 of 2".
  recording.keys = {{0, "r", 4, std::nullopt}, {10, "s", 5, std::nullopt}};
  ReplayFeed replay(std::move(recording), "game.rec");
  bench.timeline.SetFeeds({nullptr, &replay});
  std::deque<std::string> person{"p"};
  EXPECT_TRUE(bench.timeline.TakePeoplesKeys(person));
  // The key is taken out of the caller's queue and yet does not show up in the machine's.
  EXPECT_TRUE(person.empty());
  EXPECT_TRUE(bench.Keys().empty());
  EXPECT_FALSE(bench.timeline.Replaying());
  EXPECT_EQ(bench.reports, std::vector<std::string>{"the replay stops at key 0 of 2; over"});
  // With the replay gone, the same call now passes the key on to the keyboard.
  person = {"q"};
  bench.timeline.TakePeoplesKeys(person);
  EXPECT_EQ(bench.Keys(), std::vector<std::string>{"q"});
}

// The recording gets an end line if the program rests at a key wait or has ended when the timeline
// closes. Closed in the middle of other work, it keeps its keys but has no end.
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
    // Queued beforehand because NoHost's waits do nothing and could not supply a key. It is taken
    // before the clock moves, so it is recorded at cycle 0.
    bench.machine.Keys().Push("x");
    EXPECT_EQ(bench.machine.WaitForKeyPress(), "x");
    // With the queue empty again and no sound, the key wait comes to rest at cycle 0; the other
    // cases let one tick pass instead.
    const TimelineStep step = c.rests ? bench.timeline.WaitForKey() : bench.timeline.WaitTicks(1);
    if (!c.rests) {
      bench.timeline.PlayTo(step.until);
      bench.timeline.Played();
    }
    if (c.ended) bench.timeline.ProgramEnded();
    bench.timeline.Close();
    // Destroys the recorder first, so that the file is read back when nothing is writing to it any
    // more.
    recorder->reset();
    const auto read = ReadRecording(file);
    ASSERT_TRUE(read) << read.Why();
    ASSERT_EQ(read->keys.size(), 1u);
    EXPECT_EQ(read->keys[0].cycle, 0u);
    EXPECT_EQ(read->end.has_value(), c.endLine);
    if (read->end) {
      // The end carries the clock's time at closing: 0 for the rest, which let no time pass, and
      // kTick for the program that ended after its wait of one tick.
      EXPECT_EQ(read->end->cycle, c.rests ? 0 : kTick);
    }
  }
}

}  // namespace
}  // namespace kegel::testing

// The carrier of the timeline's steps as a table: for each host's options and
// each situation of a wait, the sleeps it takes on a clock of the test's own,
// the keys the keyboard holds afterwards, and the host's turns.
#include "hostkit/timeline/step_carrier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/timeline_parts.h"

namespace kegel::testing {
namespace {

using namespace std::chrono_literals;

// Thrown by CountingHost::Closed and caught around the wait in the test. Closed may not return, so
// an exception is its way out of the carrier.
struct ClosedWait {};

class CountingHost final : public CarriedHost {
 public:
  [[noreturn]] void Closed() override { throw ClosedWait{}; }
  void FlushSound() override { ++flushes; }
  void Resting() override { ++rests; }
  void GoneLive() override { ++goneLive; }
  int flushes = 0;
  int rests = 0;
  int goneLive = 0;
};

// Who comes during a sleep.
enum class Comes { kPerson, kPoke };
// Stands in the list of sleeps for one without an end, where the other entries are lengths in
// milliseconds.
constexpr int kForever = -1;

// Sleeps on a clock that moves only by the sleeps; at the sleeps the test
// names someone comes first, and where nobody comes to a sleep without end,
// the host is closed.
class ScriptedSleeper final : public Sleeper {
 public:
  Clock::time_point Now() const override { return now_; }
  // Plays a whole sleep at once on the test's own thread: notes its length, lets the scripted
  // visitor in, then reports whether the wait was woken. Called and left with the lock held.
  bool Sleep(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> until,
             const std::function<bool()>& woken) override {
    // Rounded to whole milliseconds, since a tick is not a whole number of them: 40 ticks come out
    // as 27 + 27 + 14 = 68, about 1.7 each.
    sleeps.push_back(until ? static_cast<int>(std::lround(
                                 std::chrono::duration<double, std::milli>(*until - now_).count()))
                           : kForever);
    // Let go as a real wait would do, so that the carrier's calls below can take the mutex on this
    // same thread.
    lock.unlock();
    // The sleep was noted just above, so its index is the size less one: script entry 0 belongs to
    // the first sleep.
    if (const auto it = script.find(static_cast<int>(sleeps.size()) - 1); it != script.end()) {
      if (it->second == Comes::kPerson) carrier->PushKey("p");
      if (it->second == Comes::kPoke) carrier->Poke();
    }
    lock.lock();
    // Nobody ended a sleep without end, so the test closes the carrier or it would wait for good.
    // A poke shows the difference: in a room it makes woken() true and this is skipped, while at
    // the window woken() stays false and the carrier is closed.
    if (!until && !woken()) {
      lock.unlock();
      carrier->Close();
      lock.lock();
    }
    // A sleep cut short leaves the clock where it was.
    if (woken()) return true;
    // Needs a time to jump to, so an endless sleep must have returned above: closing the carrier
    // has to make woken() true.
    now_ = *until;
    return false;
  }
  // Nothing to do: whoever comes during a sleep comes from inside Sleep, which asks woken()
  // itself.
  void Wake() override {}

  // Must be set before the first sleep. The carrier takes the sleeper in its constructor, so this
  // side of the pair can be filled in only afterwards.
  StepCarrier* carrier = nullptr;
  std::map<int, Comes> script;
  std::vector<int> sleeps;  // in milliseconds, kForever without end

 private:
  Clock::time_point now_{};
};

// The options of the headless program, the window and a room.
constexpr CarrierOptions kHeadless{};
// In the table the window flushes once for a rest or a pause before a key, and not at all while a
// sound or a timed wait plays.
constexpr CarrierOptions kWindow{.pacing = Pacing::kWatched,
                                 .soundFlush = CarrierOptions::SoundFlush::kWhenTimeStandsStill,
                                 .endLineWhenClosedAtRest = true};
// Here each played piece is flushed, so 12 ticks of sound in two steps give 2, and a rest gives
// none.
constexpr CarrierOptions kRoom{.pacing = Pacing::kWatched,
                               .soundFlush = CarrierOptions::SoundFlush::kAfterEachPlayedPiece,
                               .pokeEndsWait = true,
                               .catchUpFirst = true,
                               .keyEndsTicks = 6};

enum class Wait { kKey, kTicks };

TEST(StepCarrier, EachHostCarriesEachStepWithItsSleepsAndKeys) {
  using enum Wait;
  using enum Comes;
  using Press = KeySource::Press;
  // One row of the table: first what the wait finds, from the host to the script, then what it
  // must leave behind, from the sleeps on. Rows are filled by position, so a new field has to go
  // into each row in the same place.
  struct Case {
    const char* situation;
    const CarrierOptions& host;
    Wait wait;
    std::uint32_t soundTicks = 0;
    // A key at cycle 1 is due when the wait begins. One at 5000000 is still ahead after three
    // ticks, which keeps the room catching up throughout its wait.
    std::vector<std::uint64_t> replayKeys = {};  // cycles of "r" keys
    std::optional<Press> computer = std::nullopt;
    bool personFirst = false;  // a person's key is there before the wait
    std::map<int, Comes> script = {};
    std::vector<int> sleeps = {};
    std::vector<std::string> keys = {};
    int flushes = 0;
    bool closed = false;
    bool endLine = false;
    // Also an input: a count above 0 gives the carrier an empty recording to catch up with.
    int goneLive = 0;
  } cases[] = {
      // clang-format off
      // host       wait    sound replay      computer           first  script           sleeps               keys   flush closed endLine live
      {"three ticks at once",
       kHeadless,   kTicks, 0,    {},         {},                false, {},              {},                  {},    0,    false, false,  0},
      {"three ticks in real time",
       kWindow,     kTicks, 0,    {},         {},                false, {},              {5},               {},    0,    false, false,  0},
      {"a room's pages get the sound of each piece",
       kRoom,       kTicks, 0,    {},         {},                false, {},              {5},               {},    1,    false, false,  0},
      {"a person's key waits for the end of a timed wait",
       kWindow,     kTicks, 0,    {},         {},                true,  {},              {5},               {"p"}, 0,    false, false,  0},
      {"a key wait's sound plays out in short steps",
       kWindow,     kKey,   40,   {},         {},                false, {},              {27, 27, 14},     {},    0,    false, false,  0},
      {"a room's steps are shorter, each sent",
       kRoom,       kKey,   12,   {},         {},                false, {},              {10, 10},          {},    2,    false, false,  0},
      {"a person's key ends the sound",
       kWindow,     kKey,   40,   {},         {},                false, {{0, kPerson}},  {27},               {"p"}, 0,    false, false,  0},
      {"at once, a rest hands over to the owner",
       kHeadless,   kKey,   0,    {},         {},                false, {},              {},                  {},    0,    false, false,  0},
      {"the window closed at rest ends the recording",
       kWindow,     kKey,   0,    {},         {},                false, {},              {kForever},          {},    1,    true,  true,   0},
      {"a room closed at rest does not",
       kRoom,       kKey,   0,    {},         {},                false, {},              {kForever},          {},    0,    true,  false,  0},
      {"a person's key ends a rest",
       kWindow,     kKey,   0,    {},         {},                false, {{0, kPerson}},  {kForever},          {"p"}, 1,    false, false,  0},
      {"a poke ends a room's rest",
       kRoom,       kKey,   0,    {},         {},                false, {{0, kPoke}},    {kForever},          {},    0,    false, false,  0},
      {"a poke does not end the window's rest",
       kWindow,     kKey,   0,    {},         {},                false, {{0, kPoke}},    {kForever},          {},    1,    true,  true,   0},
      {"the computer's move after its pause",
       kWindow,     kKey,   0,    {},         Press{"3", false}, false, {},              {600},               {"3"}, 1,    false, false,  0},
      {"at once, the computer's move without a pause",
       kHeadless,   kKey,   0,    {},         Press{"3", false}, false, {},              {},                  {"3"}, 0,    false, false,  0},
      {"a person's key in the pause comes instead",
       kWindow,     kKey,   0,    {},         Press{"3", false}, false, {{0, kPerson}},  {600},               {"p"}, 1,    false, false,  0},
      {"a poke ends a room's pause without the move",
       kRoom,       kKey,   0,    {},         Press{"3", false}, false, {{0, kPoke}},    {600},               {},    0,    false, false,  0},
      {"a watched replayed key after a thinking pause",
       kWindow,     kKey,   0,    {1},        {},                false, {},              {600},               {"r"}, 1,    false, false,  0},
      {"a room catching up takes the replayed key at once",
       kRoom,       kKey,   0,    {1},        {},                false, {},              {},                  {"r"}, 0,    false, false,  0},
      {"a room catching up sleeps not, and the people's keys wait",
       kRoom,       kTicks, 0,    {5000000},  {},                true,  {},              {},                  {},    1,    false, false,  0},
      {"a room caught up with goes live and paces",
       kRoom,       kTicks, 0,    {},         {},                false, {},              {5},               {},    1,    false, false,  1},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    const std::filesystem::path directory = MakeTemporaryDirectory();
    NoHost host;
    CountingHost carried;
    ScriptedSleeper sleeper;
    StepCarrier carrier(0, c.host, carried, &sleeper);
    sleeper.carrier = &carrier;
    sleeper.script = c.script;
    {
      // The inner block ends the machine and the recorder before the recording is read back below.
      Machine machine(host, Adapter::kVga, directory);
      carrier.Line().Attach(machine);
      OneAnswer computer(c.computer);
      carrier.Line().SetKeySource(&computer);
      auto recorder = KeyRecorder::Create(directory / "game.rec", {}, 0);
      ASSERT_TRUE(recorder) << recorder.Why();
      std::optional<ReplayFeed> replay;
      if (!c.replayKeys.empty() || c.host.catchUpFirst) {
        Recording recording;
        for (const std::uint64_t cycle : c.replayKeys)
          recording.keys.push_back({cycle, "r", 4, std::nullopt});
        // Most room rows start without a replay and are live from the beginning, so GoneLive is
        // not called. The last row gets a recording without keys: the room has caught up at once
        // and must say so one time.
        if (!c.replayKeys.empty() || c.goneLive > 0) replay.emplace(std::move(recording), "r.rec");
      }
      // The carrier gets plain pointers, so the recorder and the replay must last until the wait
      // is over. The machine and the key source are in place before this.
      carrier.Start({recorder->get(), replay ? &*replay : nullptr});
      // Virtual time has come to a replayed key at cycle 1, which a key wait
      // then waits for.
      carrier.Line().PlayTo(1);
      // Queued right before the wait, which is to find the sound still unplayed.
      if (c.soundTicks > 0) machine.Speaker().Push({1000, c.soundTicks, 0});
      if (c.personFirst) carrier.PushKey("p");

      bool closed = false;
      try {
        if (c.wait == kKey) {
          carrier.WaitForKey();
        } else {
          // Each timed row waits three ticks, which is the sleep of 5 ms in the table, or no sleep
          // at once or while catching up.
          carrier.WaitTicks(3);
        }
      } catch (const ClosedWait&) {
        closed = true;
      }
      EXPECT_EQ(sleeper.sleeps, c.sleeps);
      // Emptying the keyboard shows who was heard: "p" is a person, "3" the computer and "r" the
      // recording. In the row of the room catching up with a person's key, the list is empty
      // because that key is held back.
      std::vector<std::string> keys;
      while (!machine.Keys().Empty()) keys.push_back(machine.PollKey());
      EXPECT_EQ(keys, c.keys);
      EXPECT_EQ(carried.flushes, c.flushes);
      // A rest is a key wait with no sound to play and no key to come from the computer or the
      // recording. It counts once however it ends, and also for the headless host, which does not
      // sleep.
      EXPECT_EQ(carried.rests, c.wait == kKey && c.soundTicks == 0 && c.computer == std::nullopt &&
                                       c.replayKeys.empty()
                                   ? 1
                                   : 0);
      EXPECT_EQ(closed, c.closed);
      EXPECT_EQ(carried.goneLive, c.goneLive);
      // Destroys the recorder, so that it is done with the file before the test reads it.
      recorder->reset();
    }
    // A recording is written from its first key or its end line on.
    const std::filesystem::path file = directory / "game.rec";
    // No file counts as an empty recording, which has no end line, so rows without a key or an end
    // pass the same checks.
    const auto read = std::filesystem::exists(file) ? ReadRecording(file) : Recording{};
    ASSERT_TRUE(read) << read.Why();
    // Tells the two closed hosts apart: both waits end by ClosedWait, but the window's recording
    // has an end line and the room's has none.
    EXPECT_EQ(read->end.has_value(), c.endLine);
    std::filesystem::remove_all(directory);
  }
}

}  // namespace
}  // namespace kegel::testing

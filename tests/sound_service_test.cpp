/*
 * Checks which entries tones and notes put in the sound queue, and how long the caller is held up
 * meanwhile. An entry holds a divisor, the ticks it sounds and the ticks of silence after it. Most
 * tests drive a machine directly and compare the recorded entries and the ticks waited; the last
 * two send text commands and compare the answers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "pc/failure.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

using testing::RunScript;
using testing::TestMachine;

// A machine that remembers every entry queued.
struct SoundMachine : TestMachine {
  // The callback holds this object's address, so a SoundMachine must stay where it was built.
  SoundMachine() {
    toneWatch_.emplace(machine, [this](const ToneEntry& entry) { queued.push_back(entry); });
  }
  std::vector<ToneEntry> queued;
  // Declared after the list, so it is destroyed first, while the list its callback appends to
  // still exists.
  std::optional<testing::ToneWatch> toneWatch_;
};

TEST(ToneService, QueuesTheDivisorAndTheDurationInMusicTicks) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double frequency;
    double clockTicks;
    std::optional<ToneEntry> entry;  // nothing: failure 5
  };
  // The divisor is about 1193180 / frequency, cut off: 1193180 / 440 = 2711.8 gives 2711. The
  // duration is 32 music ticks per clock tick, at least 1: 0.065 * 32 = 2.08 gives 2. Rounded
  // frequencies from 37 to 32767 pass, and a duration may reach 2^31 music ticks but not exceed
  // it.
  const Case cases[] = {
      {137, 1, ToneEntry{8709, 32, 0}},
      {440, 0.065, ToneEntry{2711, 2, 0}},
      {1000, 0.51, ToneEntry{1193, 16, 0}},
      {1000, 0.1, ToneEntry{1193, 3, 0}},
      {1000, 0, ToneEntry{1193, 1, 0}},
      {11999, 1, ToneEntry{99, 32, 0}},
      {37, 1, ToneEntry{32248, 32, 0}},
      {36.6, 1, ToneEntry{32248, 32, 0}},  // the frequency is rounded first
      {36.5, 1, std::nullopt},             // half to even: 36
      {36, 1, std::nullopt},
      {32767, 1, ToneEntry{36, 32, 0}},
      {32768, 1, std::nullopt},
      {1000, 67108864, ToneEntry{1193, 2147483648u, 0}},
      {1000, 67108864.5, std::nullopt},
      {1000, -0.01, std::nullopt},
      {kNan, 1, std::nullopt},
      {1000, kNan, std::nullopt},
  };
  for (const Case& test : cases) {
    SoundMachine sound;
    std::optional<int> failure;
    try {
      sound.machine.Tone(test.frequency, test.clockTicks);
    } catch (const Failure& raised) {
      failure = raised.Number();
    }
    if (test.entry) {
      EXPECT_FALSE(failure) << test.frequency << " Hz, " << test.clockTicks;
      EXPECT_EQ(sound.queued, std::vector<ToneEntry>{*test.entry}) << test.frequency << " Hz";
    } else {
      // An empty failure does not equal the number either, so a call that wrongly succeeds is
      // caught here too.
      EXPECT_EQ(failure, kIllegalFunctionCall) << test.frequency << " Hz, " << test.clockTicks;
      EXPECT_TRUE(sound.queued.empty());
    }
    EXPECT_EQ(sound.Ticks(), 0u);
  }
}

TEST(ToneService, AFullQueueWaitsUntilThePlayingEntryHasEndedAndTheNextHasStarted) {
  SoundMachine sound;
  // One playing and 32 waiting: all queued at once.
  for (int i = 0; i < 33; ++i) sound.machine.Tone(137, 1);
  EXPECT_EQ(sound.Ticks(), 0u);
  // Five of the playing entry's 32 ticks pass, so the next tone waits the other 27. Then 33
  // entries are queued again, none of them begun.
  sound.machine.Speaker().Advance(5);
  sound.machine.Tone(137, 1);
  EXPECT_EQ(sound.Ticks(), 27u);
  EXPECT_EQ(sound.machine.Speaker().TicksUntilDrained(0), 33u * 32);
  // From then on the loop runs at the speed of the sound.
  sound.machine.Tone(137, 0.065);
  // The wait is a full 32 ticks, although the new entry lasts only 2: it depends on the entry
  // playing, not on the one being added.
  EXPECT_EQ(sound.Ticks(), 27u + 32);
}

TEST(ToneService, ForegroundNotesReturnWhenTheLastEntryHasTenTicksLeft) {
  struct Case {
    const char* macro;
    std::uint64_t waited;
  };
  // A 64th is a sixteenth of the 291 ticks of a default note, so P64 takes 18. Behind the 32 ticks
  // of the tone, the first case returns after 32 + 18 - 10 = 40.
  const Case cases[] = {
      {"P64", 32 + 18 - 10},  // a pause waits for the tone queued before it
      {"O2L9", 32 - 10},      // so does a string that queues nothing
      {"L64P64P64", 32 + 18 + 18 - 10},
      {"MBC", 0},  // background mode returns at once
  };
  for (const Case& test : cases) {
    SoundMachine sound;
    sound.machine.Tone(137, 1);
    sound.machine.PlayNotes(test.macro);
    EXPECT_EQ(sound.Ticks(), test.waited) << test.macro;
  }
  SoundMachine shortOnly;
  shortOnly.machine.PlayNotes("T255L64P64");
  EXPECT_EQ(shortOnly.Ticks(), 0u);  // 8 ticks: already no more than 10 left
}

TEST(ToneService, AMalformedMacroFailsAndWhatCameBeforeStillPlays) {
  SoundMachine sound;
  // C and D are queued before E# is refused, and the exception comes before any wait for
  // foreground notes.
  EXPECT_THROW(sound.machine.PlayNotes("CDE#"), Failure);
  EXPECT_EQ(sound.queued.size(), 2u);
  EXPECT_EQ(sound.Ticks(), 0u);
  sound.machine.WaitUntilSilent();
  EXPECT_EQ(sound.Ticks(), 2u * 291);
}

TEST(ToneService, EveryProgramStartRestoresTheNoteDefaults) {
  SoundMachine sound;
  // This string only changes modes and queues no note. Had its background mode survived the
  // program start, the C below would not wait.
  sound.machine.PlayNotes("MLO2L9T200MB");
  sound.machine.StartProgram();
  sound.machine.PlayNotes("C");
  EXPECT_EQ(sound.queued, (std::vector<ToneEntry>{{1129, 255, 36}}));
  EXPECT_EQ(sound.Ticks(), 291u - 10);
}

TEST(SoundCommands, PlayAndToneAsTheGameCallsThem) {
  HeadlessOptions bare;
  bare.bare = true;
  const auto result = RunScript(
      "play MLO2L9C\ntones\nplay C\ntones\ntime\n"
      "tone 36 1\ntone 37 1\ntone 137\ntone 137 1 2\nplay CE#\ntones\n"
      "play MNO4L10D#\ntones\nplay \xE2\x82\xAC\n",
      bare);
  // Octave, length and legato last from one play command to the next, and tones lists only what
  // was queued since it was last asked. The time follows from 2 * 129 - 10 = 248 ticks, at 32
  // times about 18.2 a second: 0.426 seconds. The C of the refused "CE#" is still listed, after
  // the tone of 37.
  const std::vector<std::string> expected = {
      "ok", "4519 129 0", "ok",  // legato, no silence
      "ok", "4519 129 0", "ok",  // and legato still
      // Two foreground notes: each returns with 10 of its 129 ticks left.
      "0.426", "ok", "failure 5", "ok", "error usage: tone F D", "error usage: tone F D",
      "failure 5", "32248 32 0", "4519 129 0", "ok", "ok", "951 102 14", "ok",
      "error text has no code page 437 form"};
  EXPECT_EQ(result.lines, expected);
}

TEST(SoundCommands, NeedBare) {
  // Without the bare option both commands are refused. Only the start of each answer is compared,
  // so its wording may change.
  const auto result = RunScript("tone 440 1\nplay C\n");
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[0].rfind("error ", 0), 0u);
  EXPECT_EQ(result.lines[1].rfind("error ", 0), 0u);
}

}  // namespace
}  // namespace kegel

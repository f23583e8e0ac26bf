#include "pc/sound/note_macro.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/failure.h"

namespace kegel {
namespace {

struct Played {
  std::vector<ToneEntry> entries;
  bool failed = false;
};

// Runs the strings one after the other on one state, as the program does.
Played RunMacros(std::initializer_list<std::string_view> macros, NoteMacroState& state) {
  Played played;
  for (std::string_view macro : macros) {
    try {
      RunNoteMacro(macro, state, [&](const ToneEntry& entry) { played.entries.push_back(entry); });
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Number(), kIllegalFunctionCall);
      played.failed = true;
    }
  }
  return played;
}

struct Case {
  std::initializer_list<std::string_view> macros;
  std::vector<ToneEntry> entries;
};

TEST(NoteMacro, QueuesNotesAndPausesWithTheirTimes) {
  const Case cases[] = {
      // The whole note is 1165 ticks at tempo 120; normal notes are silent for
      // an eighth of their time, staccato for half, legato not at all.
      {{"O4L10D#"}, {{951, 102, 14}}},
      {{"MLO4L10D#"}, {{951, 116, 0}}},
      {{"MSC"}, {{1129, 146, 145}}},
      {{"MLO0L20F#"}, {{12761, 58, 0}}},
      {{"C"}, {{1129, 255, 36}}},
      {{"O2A"}, {{2711, 255, 36}}},
      // Sharps and flats, and the letters' semitones.
      {{"D-C+C#"}, {{1063, 255, 36}, {1063, 255, 36}, {1063, 255, 36}}},
      {{"ML B-A+G-F#E-D#"},
       {{638, 291, 0}, {638, 291, 0}, {797, 291, 0}, {797, 291, 0}, {951, 291, 0}, {951, 291, 0}}},
      {{"MLABCDEFG"},
       {{677, 291, 0},
        {602, 291, 0},
        {1129, 291, 0},
        {1004, 291, 0},
        {903, 291, 0},
        {847, 291, 0},
        {753, 291, 0}}},
      // Octave steps stop at the ends of the range.
      {{"O6>C"}, {{282, 255, 36}}},
      {{"O0<C"}, {{18078, 255, 36}}},
      {{"O5>C<C"}, {{282, 255, 36}, {564, 255, 36}}},
      // Lengths: the default, one given with the note, and tempo.
      {{"L29C"}, {{1129, 35, 5}}},
      {{"L64C"}, {{1129, 16, 2}}},
      {{"C8L2C"}, {{1129, 127, 18}, {1129, 510, 72}}},
      {{"T255C"}, {{1129, 120, 17}}},
      {{"T32L1MLC"}, {{1129, 4369, 0}}},
      // Pauses are silence for their whole time, with or without a number.
      {{"P"}, {{0, 291, 0}}},
      {{"L8P"}, {{0, 145, 0}}},
      {{"P3P50P64p1"}, {{0, 388, 0}, {0, 23, 0}, {0, 18, 0}, {0, 1165, 0}}},
      // Each dot adds half of what the one before it added, in whole ticks.
      {{"MLC.C..C8."}, {{1129, 436, 0}, {1129, 508, 0}, {1129, 217, 0}}},
      {{"P4.."}, {{0, 508, 0}}},
      {{"L1MLC..............."}, {{1129, 2325, 0}}},
      {{"C.D"}, {{1129, 382, 54}, {1004, 255, 36}}},
      // Separators, small letters and blanks before numbers.
      {{" c , d ;\te\n"}, {{1129, 255, 36}, {1004, 255, 36}, {903, 255, 36}}},
      {{"o2l9ml c"}, {{4519, 129, 0}}},
      {{"L 8 C 2"}, {{1129, 510, 72}}},
      // Commands that queue nothing.
      {{"O2L9T200MBMFMN"}, {}},
      // The settings carry over from one string to the next.
      {{"MLO2L9", "C", "c"}, {{4519, 129, 0}, {4519, 129, 0}}},
  };
  for (const Case& test : cases) {
    NoteMacroState state;
    const Played played = RunMacros(test.macros, state);
    EXPECT_FALSE(played.failed) << *test.macros.begin();
    EXPECT_EQ(played.entries, test.entries) << *test.macros.begin();
  }
}

TEST(NoteMacro, MalformedInputFailsAfterQueueingWhatCameBefore) {
  const Case cases[] = {
      {{"CE#"}, {{1129, 255, 36}}},
      {{"E+"}, {}},
      {{"F-"}, {}},
      {{"B#"}, {}},
      {{"C-"}, {}},
      {{"L0"}, {}},
      {{"L65"}, {}},
      {{"L"}, {}},
      {{"O7"}, {}},
      {{"O"}, {}},
      {{"T31"}, {}},
      {{"T256"}, {}},
      {{"C0"}, {}},
      {{"DC65"}, {{1004, 255, 36}}},
      {{"P0"}, {}},
      {{"P65"}, {}},
      {{"L99999999999999999999"}, {}},
      {{"M"}, {}},
      {{"MX"}, {}},
      {{"CX"}, {{1129, 255, 36}}},
      {{"C#-"}, {{1063, 255, 36}}},
      {{"N20"}, {}},
      {{"C\r"}, {{1129, 255, 36}}},
      {{"."}, {}},
      {{"\x80"}, {}},
  };
  for (const Case& test : cases) {
    NoteMacroState state;
    const Played played = RunMacros(test.macros, state);
    EXPECT_TRUE(played.failed) << *test.macros.begin();
    EXPECT_EQ(played.entries, test.entries) << *test.macros.begin();
  }
}

TEST(NoteMacro, AFailureKeepsTheSettingsReadBeforeIt) {
  NoteMacroState state;
  const Played played = RunMacros({"MLO2L9O7", "C"}, state);
  EXPECT_TRUE(played.failed);
  EXPECT_EQ(played.entries, (std::vector<ToneEntry>{{4519, 129, 0}}));
}

}  // namespace
}  // namespace kegel

/*
 * Feeds scripted keys to WaitKey and checks the key it leaves in LastKey, the question F10 puts on
 * row 23, and the cursor. Keys are queued before each call; when they run out while WaitKey still
 * waits, NoKey is thrown, which lets a test stop in the middle of a wait and look at the screen.
 */
#include "play/wait_key.h"

#include <gtest/gtest.h>

#include "play/phase_jumps.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

const std::string kF10 = Keyboard::Extended(scan::kF10);

class WaitKeyTest : public ::testing::Test {
 protected:
  WaitKeyTest() : context_(test_.machine) {
    // Colours 12 on 4 make the attribute 0x4C, which the blanked question row must show; the
    // cursor position is one that WaitKey has to restore.
    context_.colours.TextForeground = 12;
    context_.colours.TextBackground = 4;
    test_.machine.MoveCursor(7, 5);
  }

  std::string QuestionRow() { return test_.Row(23).substr(0, 19); }

  testing::TestMachine test_;
  ProgramContext context_;
};

TEST_F(WaitKeyTest, ReturnsTheFirstKeyOtherThanF10) {
  test_.Keys({Keyboard::Extended(scan::kLeft)});
  WaitKey(context_, TurnPause(context_.game));
  EXPECT_EQ(context_.LastKey, Keyboard::Extended(scan::kLeft));
}

TEST_F(WaitKeyTest, NoAtTheQuestionBlanksItAndGoesOnWaiting) {
  // The x and the 1 are no answer and leave the question open; n closes it, and the wait then runs
  // out of keys.
  test_.Keys({kF10, "x", "1", "n"});
  EXPECT_THROW(WaitKey(context_, TurnPause(context_.game)), testing::NoKey);
  EXPECT_EQ(QuestionRow(), std::string(19, ' '));
  VideoFrame frame;
  test_.machine.Screen().Snapshot(frame);
  EXPECT_EQ(frame.cells[22 * 80].attr, 0x4C);
  EXPECT_EQ(test_.machine.CursorRow(), 7);
  EXPECT_EQ(test_.machine.CursorColumn(), 5);
  test_.Keys({"q"});
  WaitKey(context_, TurnPause(context_.game));
  EXPECT_EQ(context_.LastKey, "q");
}

TEST_F(WaitKeyTest, TheQuestionIsBlinkingBlackOnGrey) {
  test_.Keys({kF10});
  EXPECT_THROW(WaitKey(context_, TurnPause(context_.game)), testing::NoKey);
  EXPECT_EQ(QuestionRow(), "Stoppen Ja / Nee ? ");
  VideoFrame frame;
  test_.machine.Screen().Snapshot(frame);
  EXPECT_EQ(frame.cells[22 * 80].attr, 0xF0);
}

TEST_F(WaitKeyTest, NestedQuestionsAreAnsweredInsideOut) {
  // F10 at the question asks again; "n" closes the inner one, the next key
  // answers the outer one.
  test_.Keys({kF10, kF10, kF10, "n", "N", "z", "n", "k"});
  WaitKey(context_, TurnPause(context_.game));
  EXPECT_EQ(context_.LastKey, "k");
  EXPECT_EQ(test_.machine.CursorRow(), 7);
  EXPECT_EQ(test_.machine.CursorColumn(), 5);

  test_.Keys({kF10, kF10, "n", "j"});
  EXPECT_THROW(WaitKey(context_, TurnPause(context_.game)), QuitToExitScreen);
}

TEST_F(WaitKeyTest, ManyNestedQuestionsDoNotGrowTheStack) {
  // There must be as many n as F10, or the 5 would meet a question still open.
  for (int i = 0; i < 2000; ++i) test_.machine.Keys().Push(kF10);
  for (int i = 0; i < 2000; ++i) test_.machine.Keys().Push("n");
  test_.Keys({"5"});
  WaitKey(context_, TurnPause(context_.game));
  EXPECT_EQ(context_.LastKey, "5");
}

}  // namespace
}  // namespace kegel

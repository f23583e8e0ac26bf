#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <string>

#include "hostkit/speech/announcer.h"
#include "hosts/terminal/program_runner.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

// Waits for the runner's wake-ups until the program has ended, at most about
// ten seconds; true when it has.
bool WaitForEnd(ProgramRunner& runner) {
  for (int i = 0; i < 1000; ++i) {
    pollfd wait{runner.Wakeups(), POLLIN, 0};
    if (poll(&wait, 1, 10) > 0 && runner.TakeWakeups()) return true;
  }
  return false;
}

// The program's thread, the sound's and the terminal's loop meet in the
// runner: keys given from the loop's thread reach the program, its screen
// changes and its end wake the loop, a hold keeps it at its wait, and an
// announcer told on the program's thread is asked on the loop's.
TEST(TerminalThreads, KeysReachTheProgramAndItsEndWakesTheLoop) {
  const auto directory = testing::MakeTemporaryDirectory();
  TerminalOptions options;
  options.mute = true;
  std::atomic<int> taken{0};
  const Program program = [&taken](Machine& machine) {
    for (int i = 0; i < 3; ++i) {
      machine.Tone(440, 0.5);
      const Machine::Asked asked = machine.Ask(Question{QuestionKind::kTitle, 0, {}, true});
      machine.Print(machine.WaitForKeyPress());
      ++taken;
    }
    return 7;
  };
  std::string said;
  Announcer announcer([&said](const std::string& sentence) { said = sentence; });
  {
    ProgramRunner runner(options, directory, program);
    runner.GetMachine().AddObserver(announcer);
    runner.Start();
    runner.Give("a");
    runner.SetHeld(true);
    runner.Give("b");
    for (int i = 0; i < 20; ++i) {
      EXPECT_FALSE(announcer.KeysAsked().empty());
      pollfd wait{runner.Wakeups(), POLLIN, 0};
      poll(&wait, 1, 10);
      EXPECT_FALSE(runner.TakeWakeups()) << "a held program went on to its end";
    }
    EXPECT_LE(taken.load(), 2);
    runner.SetHeld(false);
    runner.Give("c");
    ASSERT_TRUE(WaitForEnd(runner));
    EXPECT_EQ(runner.Finish(), 7);
    EXPECT_EQ(taken.load(), 3);
    runner.GetMachine().RemoveObserver(announcer);
  }
  EXPECT_EQ(said, "Kegelrace: druk op een toets om te beginnen.");
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace kegel

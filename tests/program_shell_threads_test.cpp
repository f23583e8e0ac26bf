#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "hostkit/run/program_shell.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

// A sound that notes what the shell asks of it; it goes before the shell, as
// the hosts' sound does.
class NotedSound final : public ProgramShell::Sound {
 public:
  void Start() override { ++started; }
  void Stop() override { ++stopped; }
  PlayedPieces* Pieces() override {
    ++piecesAsked;
    return nullptr;
  }

  int started = 0;
  int stopped = 0;
  int piecesAsked = 0;
};

// The program's end reaches the owner on the program's thread with its exit
// status; the sound plays around the program, and a sound that has gone once
// the program is finished is not touched again.
TEST(ProgramShellThreads, TheProgramsEndAndItsSoundGoThroughTheShell) {
  const auto directory = testing::MakeTemporaryDirectory();
  const Program program = [](Machine& machine) {
    machine.Print(machine.WaitForKeyPress());
    return 7;
  };
  ProgramShell shell(RunOptions{}, directory, program);
  EXPECT_FALSE(shell.OnVirtualTime());
  ASSERT_NE(shell.RealTime(), nullptr);
  std::atomic<bool> ended{false};
  {
    NotedSound sound;
    shell.SetSound(sound);
    shell.Start([&ended] { ended = true; });
    EXPECT_EQ(sound.started, 1);
    shell.Host().PushKey("a");
    // Finishing before the program has taken its key would close it at the
    // key wait instead: the test waits for its end first.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended.load() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(shell.Finish(), 7);
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(sound.stopped, 1);
    EXPECT_EQ(sound.piecesAsked, 0) << "the real clock's sound plays the tone queue itself";
  }
  EXPECT_EQ(shell.Finish(), 7);
  std::filesystem::remove_all(directory);
}

// While it records, the program runs on the paced host, which takes the
// sound's pieces; finishing closes the program at its key wait, and its
// status is then 0.
TEST(ProgramShellThreads, ARecordingRunsPacedAndFinishingClosesTheProgram) {
  const auto directory = testing::MakeTemporaryDirectory();
  auto recorder = KeyRecorder::Create(directory / "game.rec", {}, 0);
  ASSERT_TRUE(recorder) << recorder.Why();
  RunOptions options;
  options.recorder = recorder->get();
  const Program program = [](Machine& machine) {
    machine.WaitForKeyPress();
    return 7;
  };
  NotedSound sound;
  std::optional<ProgramShell> shell;
  shell.emplace(options, directory, program);
  EXPECT_TRUE(shell->OnVirtualTime());
  EXPECT_EQ(shell->RealTime(), nullptr);
  shell->SetSound(sound);
  EXPECT_EQ(sound.piecesAsked, 1);
  std::atomic<bool> ended{false};
  shell->Start([&ended] { ended = true; });
  EXPECT_EQ(shell->Finish(), 0);
  EXPECT_TRUE(ended.load());
  shell.reset();
  recorder->reset();
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace kegel

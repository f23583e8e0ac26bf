// The window's host while it records: the program on its own thread, keys
// from another, and a recording the headless host replays to the same end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "computer/computer_player.h"
#include "frame/program.h"
#include "hostkit/replay/recording.h"
#include "hostkit/run/paced_host.h"
#include "tests/support/computer_games.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

using namespace std::chrono_literals;

TEST(PacedHostThreads, AGameRecordedAgainstTheClockReplaysHeadlessToTheSameEnd) {
  const std::filesystem::path directory = MakeTemporaryDirectory();
  for (const char* name : {"MUZIEK", "KLEUR"}) {
    std::filesystem::copy_file(ShippedData() / name, directory / name);
  }
  const std::filesystem::path file = directory / "game.rec";
  auto created = KeyRecorder::Create(file, {"--computer", "1"}, 500);
  ASSERT_TRUE(created) << created.Why();
  std::unique_ptr<KeyRecorder> recorder = std::move(*created);
  {
    PacedHost::Feeds feeds;
    feeds.recorder = recorder.get();
    // Twenty-five times as fast as a person would see it.
    PacedHost host(500, feeds, 25);
    Machine machine(host, Adapter::kVga, directory);
    host.Attach(machine);
    ComputerPlayer computer({1, {Level::kGood}});
    host.SetKeySource(&computer);
    std::thread program([&] {
      try {
        RunWatchedProgram(machine, [&](const ProgramContext* context) { computer.Watch(context); });
        host.ProgramEnded();
      } catch (const WindowClosed&) {
        // The window closed while the program waited for the person.
      }
    });
    // The person presses keys whenever, as people do: some reach the
    // program in the middle of its tunes and animations.
    for (const char* key : {"x", "y", "2", "\r"}) host.PushKey(key);
    for (int i = 0; i < 120; ++i) {
      std::this_thread::sleep_for(15ms);
      host.PushKey(std::to_string(i % 4 + 1));
    }
    std::this_thread::sleep_for(1500ms);
    host.Close();
    program.join();
  }
  recorder.reset();

  auto read = ReadRecording(file);
  ASSERT_TRUE(read) << read.Why();
  Recording recording = std::move(*read);
  EXPECT_GT(recording.keys.size(), 40u);
  ASSERT_TRUE(recording.end) << "the window closed while the program was busy";
  ReplayFeed feed(std::move(recording), "game.rec");
  ComputerPlayer computer({1, {Level::kGood}});
  HeadlessOptions options;
  options.clockSeconds = 500;
  options.replay = &feed;
  options.computer = &computer;
  const Conversation replayed = RunSession(options, "run\nquit\n");
  EXPECT_EQ(replayed.errors, "");
  ASSERT_EQ(replayed.transcript.size(), 1u);
  EXPECT_TRUE(replayed.transcript[0].starts_with("waiting")) << replayed.transcript[0];
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace kegel::testing

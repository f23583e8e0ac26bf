// The window host's threads, run for real: these tests are labelled `threads`
// and also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "frame/program.h"
#include "hostkit/image/png_writer.h"
#include "hostkit/input/key_source.h"
#include "hostkit/run/real_time_host.h"
#include "hostkit/time/real_time.h"
#include "hosts/audio/timed_tone_consumer.h"
#include "hosts/window/window_program.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 20s;
// The program's clock runs this many times as fast, so its timed opening and
// title pass in a moment.
constexpr int kSpeedup = 100;

// Polls `condition` until it holds or the patience runs out.
template <typename Condition>
bool Eventually(Condition condition) {
  const auto deadline = Clock::now() + kPatience;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

bool ShowsTheExitPage(const Video& video) {
  VideoFrame frame;
  video.Snapshot(frame);
  auto row = [&](int number) {
    std::string text;
    for (int column = 0; column < kTextColumns; ++column) {
      text += static_cast<char>(
          frame.cells[static_cast<std::size_t>((number - 1) * kTextColumns + column)].ch);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  return frame.mode == 12 && row(1) == "Kegelrace" && row(18) == "Hagelslaghapper";
}

void Push(SDL_Event event) {
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void Type(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
  Push(event);
}

void Press(SDL_Scancode scancode, std::uint16_t mod = KMOD_NONE, SDL_Keycode sym = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  event.key.keysym.sym = sym;
  Push(event);
}

// The keys that lead to the exit page, typed ahead: one ends the opening, one
// the title, and F10 and "j" at the first question of the setup quit.
void TypeTheWayToTheExitPage() {
  Type("x");
  Type("y");
  Press(SDL_SCANCODE_F10);
  Type("j");
}

// The windowed program with SDL's invisible drivers in a fresh game directory.
class WindowThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    directory_ = testing::MakeTemporaryDirectory();
    for (const char* name : {"MUZIEK", "KLEUR"}) {
      std::filesystem::copy_file(testing::ShippedData() / name, directory_ / name);
    }
    WindowOptions options;
    options.screenshotDirectory = directory_ / "pictures";
    auto opened = WindowProgram::Open(options, directory_, RunProgram, kSpeedup);
    ASSERT_TRUE(opened) << opened.Why();
    app_ = std::move(*opened);
    TypeTheWayToTheExitPage();
  }
  void TearDown() override {
    app_.reset();
    std::filesystem::remove_all(directory_);
  }

  // Runs the program while `player` acts on another thread; returns the exit
  // status.  A player that gives up closes the window, so nothing hangs.
  template <typename Player>
  int RunWith(Player player) {
    auto acted = std::async(std::launch::async, [&] {
      if (player()) return true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return false;
    });
    const int status = app_->Run();
    EXPECT_TRUE(acted.get()) << "the program did not get where the test expected";
    return status;
  }

  std::filesystem::path directory_;
  std::unique_ptr<WindowProgram> app_;
};

TEST_F(WindowThreads, ATypedKeyAtTheExitPageEndsTheProgram) {
  const int status = RunWith([&] {
    if (!Eventually([&] { return ShowsTheExitPage(app_->Screen()) && app_->FramesShown() > 0; })) {
      return false;
    }
    Type("z");
    return true;
  });
  EXPECT_EQ(status, 0);
  // The end of the program takes the screen back to text mode.
  EXPECT_EQ(app_->Screen().Mode(), 0);
}

TEST_F(WindowThreads, AnF10PressIsAKeyToo) {
  const int status = RunWith([&] {
    if (!Eventually([&] { return ShowsTheExitPage(app_->Screen()); })) return false;
    Press(SDL_SCANCODE_F10);
    return true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(app_->Screen().Mode(), 0);
}

TEST_F(WindowThreads, AFailureEndsTheProgramWithItsStatus) {
  // The title cannot read its tune: the error trap shows 53 and ends at the
  // next key, the second one typed ahead (the ones after it stay unread).
  // The window then keeps the failure in view until a key.
  std::filesystem::remove(directory_ / "MUZIEK");
  EXPECT_EQ(RunWith([&] {
              if (!Eventually([&] { return app_->ShowsBox(); })) return false;
              Press(SDL_SCANCODE_SPACE);
              return true;
            }),
            1);
}

TEST_F(WindowThreads, AFailureStaysInTheWindowWithItsSentenceUntilAKey) {
  std::filesystem::remove(directory_ / "MUZIEK");
  std::uint64_t keysGiven = 0;
  VideoFrame held;
  const int status = RunWith([&] {
    if (!Eventually([&] { return app_->ShowsBox(); })) return false;
    // The program has ended and cleared its screen; the window shows the
    // picture from before that, with the sentence, and waits.
    std::this_thread::sleep_for(200ms);
    app_->Screen().Snapshot(held);
    keysGiven = app_->KeysGiven();
    Type("q");
    Press(SDL_SCANCODE_RETURN);
    return true;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(held.mode, 0);
  EXPECT_EQ(app_->KeysGiven(), keysGiven);
}

TEST_F(WindowThreads, CtrlF1ShowsTheHelpAndTheKeyThatClosesItNeverReachesTheProgram) {
  std::uint64_t keysBefore = 0;
  VideoFrame before;
  bool closed = false;
  const int status = RunWith([&] {
    if (!Eventually([&] { return ShowsTheExitPage(app_->Screen()); })) return false;
    keysBefore = app_->KeysGiven();
    app_->Screen().Snapshot(before);
    Press(SDL_SCANCODE_F1, KMOD_LCTRL);
    if (!Eventually([&] { return app_->ShowsBox(); })) return false;
    // A typed key: its press and its character.
    Press(SDL_SCANCODE_Z);
    Type("z");
    closed = Eventually([&] { return !app_->ShowsBox(); });
    std::this_thread::sleep_for(100ms);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    return closed;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(app_->KeysGiven(), keysBefore);
  VideoFrame after;
  app_->Screen().Snapshot(after);
  EXPECT_EQ(after.mode, 12);
  EXPECT_EQ(after.pixels, before.pixels);
}

TEST_F(WindowThreads, ClosingTheWindowWhileTheProgramWaitsForAKeyEndsItCleanly) {
  const int status = RunWith([&] {
    if (!Eventually([&] { return ShowsTheExitPage(app_->Screen()); })) return false;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    return true;
  });
  EXPECT_EQ(status, 0);
  // The program was stopped in its wait: it never got to end by itself.
  EXPECT_EQ(app_->Screen().Mode(), 12);
}

TEST_F(WindowThreads, TheWindowsKeysNeverReachTheProgramAndCtrlQEndsItCleanly) {
  std::uint64_t keysBefore = 0;
  VideoFrame before;
  const int status = RunWith([&] {
    if (!Eventually([&] { return ShowsTheExitPage(app_->Screen()); })) return false;
    keysBefore = app_->KeysGiven();
    app_->Screen().Snapshot(before);
    Press(SDL_SCANCODE_F5, KMOD_LCTRL);
    Press(SDL_SCANCODE_F8, KMOD_RCTRL);
    Press(SDL_SCANCODE_F8, KMOD_RCTRL);
    // A second one within the same second is saved under a name of its own.
    Press(SDL_SCANCODE_F5, KMOD_LCTRL);
    if (!Eventually([&] {
          std::error_code error;
          return std::filesystem::exists(directory_ / "pictures", error) &&
                 std::distance(std::filesystem::directory_iterator(directory_ / "pictures"),
                               std::filesystem::directory_iterator()) == 2;
        })) {
      return false;
    }
    Press(SDL_SCANCODE_Q, KMOD_LCTRL, SDLK_q);
    return true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(app_->KeysGiven(), keysBefore);
  // Stopped in its wait at the exit page, which no key reached.
  VideoFrame after;
  app_->Screen().Snapshot(after);
  EXPECT_EQ(after.mode, 12);
  EXPECT_EQ(after.pixels, before.pixels);
  RgbImage expected;
  RenderFrame(before, true, expected);
  for (const auto& entry : std::filesystem::directory_iterator(directory_ / "pictures")) {
    const auto shot = ReadPng(entry.path());
    ASSERT_TRUE(shot) << shot.Why();
    EXPECT_EQ(shot->width, expected.width);
    EXPECT_EQ(shot->pixels, expected.pixels) << entry.path();
  }
}

// A machine on the real-time host, its waits called on a program thread of
// its own.
class RealTimeHostThreads : public ::testing::Test {
 protected:
  RealTimeHostThreads() : machine_(host_, Adapter::kVga, ".") {
    host_.Attach(machine_.Keys(), machine_.Screen());
  }

  RealTimeHost host_;
  Machine machine_;
};

TEST_F(RealTimeHostThreads, AKeyWaitSleepsUntilAKeyIsPushed) {
  std::atomic<bool> returned{false};
  std::thread program([&] {
    EXPECT_EQ(machine_.WaitForKeyPress(), "a");
    returned = true;
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(returned);
  host_.PushKey("a");
  program.join();
  EXPECT_TRUE(returned);
}

// A player besides the people: it answers `key`, and with `person` a
// person's key is pushed as it answers, so it comes within the pause.
class AnsweringSource : public KeySource {
 public:
  AnsweringSource(RealTimeHost& host, std::string key, std::string person)
      : host_(host), key_(std::move(key)), person_(std::move(person)) {}
  std::optional<Press> Answer() override {
    if (!person_.empty()) host_.PushKey(person_);
    return Press{key_, false};
  }

 private:
  RealTimeHost& host_;
  std::string key_;
  std::string person_;
};

TEST_F(RealTimeHostThreads, TheComputersKeyComesAfterItsPauseUnlessAPersonsKeyComesFirst) {
  struct Case {
    const char* person;
    const char* taken;
  };
  for (const Case& c : {Case{"", "c"}, Case{"p", "p"}}) {
    SCOPED_TRACE(c.taken);
    AnsweringSource source(host_, "c", c.person);
    host_.SetKeySource(&source);
    EXPECT_EQ(machine_.WaitForKeyPress(), c.taken);
    EXPECT_TRUE(machine_.Keys().Empty()) << "the computer's key is given once, or not at all";
  }
  host_.SetKeySource(nullptr);
}

TEST(RealTimeHostClosingThreads, ClosingWakesTheProgramFromItsWaitAndKeepsItFromSleeping) {
  struct Case {
    const char* wait;
    void (*enter)(Machine&);
  };
  const Case cases[] = {{"a key", [](Machine& machine) { machine.WaitForKeyPress(); }},
                        {"room in a full tone queue (nothing plays it)",
                         [](Machine& machine) {
                           for (std::uint32_t i = 0; i <= ToneQueue::kCapacity + 1; ++i)
                             machine.Tone(440, 1000);
                         }},
                        {"a long sound to end", [](Machine& machine) {
                           machine.Tone(440, 100'000);
                           machine.WaitUntilSilent();
                         }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    RealTimeHost host;
    Machine machine(host, Adapter::kVga, ".");
    host.Attach(machine.Keys(), machine.Screen());
    std::thread program([&] { EXPECT_THROW(c.enter(machine), WindowClosed); });
    std::this_thread::sleep_for(20ms);
    host.Close();
    program.join();
    EXPECT_THROW(host.WaitTicks(1'000'000), WindowClosed);
    EXPECT_THROW(host.WaitFrame(), WindowClosed);
    EXPECT_THROW(host.WaitForKey(), WindowClosed);
  }
}

TEST_F(RealTimeHostThreads, TheScreenIsAnnouncedOnceForEachChangeBeforeAWait) {
  int announced = 0;
  host_.OnScreenChange([&] { ++announced; });
  machine_.Print("a");
  host_.WaitTicks(1);
  host_.WaitFrame();
  EXPECT_EQ(announced, 1);
  machine_.Print("b");
  host_.WaitFrame();
  EXPECT_EQ(announced, 2);
}

TEST(ToneConsumerThreads, PlaysTheQueueInRealTimeAndThenSleeps) {
  ToneQueue queue;
  TimedToneConsumer consumer;
  consumer.Start(queue);
  constexpr std::uint64_t kTicks = 60;  // about 0.1 s
  const Clock::time_point start = Clock::now();
  queue.Push({1193, kTicks / 2, 0});
  queue.Push({0, 0, kTicks / 2});
  consumer.Queued();
  EXPECT_TRUE(Eventually([&] { return queue.TicksUntilDrained(0) == 0; }));
  // The tones cannot have played faster than they sound.
  EXPECT_GE(MusicTicksIn(Clock::now() - start), kTicks);
  // An idle consumer wakes again for the next entry.
  queue.Push({1193, 5, 0});
  consumer.Queued();
  EXPECT_TRUE(Eventually([&] { return queue.TicksUntilDrained(0) == 0; }));
  consumer.Stop();
}

TEST(ToneConsumerThreads, StopsAtOnceInTheMiddleOfALongTone) {
  ToneQueue queue;
  TimedToneConsumer consumer;
  consumer.Start(queue);
  queue.Push({1193, 10'000'000, 0});  // hours
  consumer.Queued();
  consumer.Stop();
  EXPECT_GT(queue.TicksUntilDrained(0), 0u);
}

}  // namespace
}  // namespace kegel

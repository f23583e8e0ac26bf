// A room of the game server in this process, with no network: what its
// screen costs a page that sits at each kind of question without pressing a
// key, and whether the page's screen, built from the room's messages, is the
// room's screen at every key the room's recording holds.  The room's program
// runs on its own thread, so the ThreadSanitizer build runs this suite too.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "app/serve.h"
#include "hostkit/replay/recording.h"
#include "hostkit/wire/kept_changes.h"
#include "hostkit/wire/screen_wire.h"
#include "hosts/server/net/page_outbox.h"
#include "hosts/server/room/room.h"
#include "pc/keyboard.h"
#include "tests/support/room_client.h"
#include "tests/support/room_table.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The most screen bytes a second a page may get at a question nobody answers.
constexpr std::uint64_t kMostBytesASecond = 2000;
constexpr std::uint64_t kFramesASecond = 60;
constexpr std::uint64_t kMusicTicksASecond = 18;
constexpr std::uint64_t kMostExitPageBytes = 8 << 10;

// A page of the room as the room sees it: it keeps the screen as the page
// does, counts the bytes of the screen messages and notes the digest of
// every screen it showed.
class CountingPage final : public kegel::RoomClient {
 public:
  // What the room hands a connection goes through the connection's own
  // outbox, as on the network, and the page reads it all at once.
  void Send(std::shared_ptr<const std::string> message, bool binary) override {
    std::lock_guard lock(mutex_);
    if (binary) {
      outbox_.AddSound(std::move(message));
    } else {
      outbox_.AddText(std::move(message));
    }
    ReadAll();
  }
  void Show(const RoomScreen& screen) override {
    std::lock_guard lock(mutex_);
    outbox_.AddScreen(screen);
    ReadAll();
  }
  void Drop(const std::string&) override {}

  // What the page has been told so far, under the page's lock.
  struct Seen {
    std::string question;
    std::uint64_t questions = 0;
    std::uint64_t screenBytes = 0;
    std::uint64_t screens = 0;
    std::uint64_t musicTick = 0;
    std::string text;  // the screen's text rows
  };
  // Waits until `done` holds for what the page has seen, at most `limit`.
  bool WaitFor(const std::function<bool(const Seen&)>& done, milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return done(SeenNow()); });
  }
  Seen Now() {
    std::lock_guard lock(mutex_);
    return SeenNow();
  }
  // Waits until no screen bytes have come for `quiet`; false when they keep
  // coming until `limit`.
  bool QuietFor(milliseconds quiet, milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    while (std::chrono::steady_clock::now() < end) {
      const std::uint64_t bytes = screenBytes_;
      if (!changed_.wait_for(lock, quiet, [&] { return screenBytes_ != bytes; })) return true;
    }
    return false;
  }
  bool Refused() {
    std::lock_guard lock(mutex_);
    return refused_;
  }
  std::vector<std::uint32_t> Shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  void ReadAll() {
    while (auto message = outbox_.Next()) Take(*message->bytes, message->binary);
    changed_.notify_all();
  }
  void Take(const std::string& message, bool binary) {
    if (!binary) {
      if (message.rfind("1 question ", 0) == 0) {
        question_ = message.substr(2);
        ++questions_;
      }
    } else if (message.size() > 1 && message[1] == kSoundPieces) {
      SoundMessage sound;
      if (DecodeSound(message, sound)) musicTick_ = sound.startTick;
    } else {
      refused_ |= !kept_.Apply(message, frame_);
      screenBytes_ += message.size();
      ++screens_;
      shown_.push_back(ShortScreenDigest(frame_));
    }
  }
  Seen SeenNow() const {
    return {question_, questions_, screenBytes_, screens_, musicTick_, FrameText(frame_)};
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  PageOutbox outbox_;
  KeptChanges kept_;
  VideoFrame frame_;
  bool refused_ = false;
  std::string question_ = "question none 0 -";
  std::uint64_t questions_ = 0;
  std::uint64_t screenBytes_ = 0;
  std::uint64_t screens_ = 0;
  std::uint64_t musicTick_ = 0;
  std::vector<std::uint32_t> shown_;
};

// A room whose game runs twenty times as fast as real time, from a fixed
// time of day, with its first seat's page connected and the second seat
// given to the computer.
class QuietRoom {
 public:
  QuietRoom() : folder_(MakeTemporaryDirectory()) {
    settings_.speed = 20;
    auto made =
        Room::Create({io_, settings_, MakeRoomGame, ShippedData(), [](const std::string&) {}},
                     "quiet", folder_ / "room", 45296);
    if (made) room_ = *made;
  }
  ~QuietRoom() {
    if (room_) room_->Close(true);
    std::filesystem::remove_all(folder_);
  }
  QuietRoom(const QuietRoom&) = delete;
  QuietRoom& operator=(const QuietRoom&) = delete;

  bool Open() {
    if (!room_ || !room_->Join(page, "", false, 0)) return false;
    room_->GiveToComputer(page.get(), 2);
    return true;
  }
  // Waits for the question `kind` asked of the first seat or the table,
  // after `after` questions; false when it does not come.
  bool WaitForQuestion(const std::string& kind, std::uint64_t after) {
    return page->WaitFor(
        [&](const CountingPage::Seen& seen) {
          const AskedLine asked = ParseAsked(seen.question);
          return seen.questions > after && asked.kind == kind && asked.seat <= 1;
        },
        seconds(60));
  }
  void Key(const std::string& key) { room_->Key(page.get(), key); }
  std::filesystem::path Recording() const { return folder_ / "room" / "recording"; }

  std::shared_ptr<CountingPage> page = std::make_shared<CountingPage>();

 private:
  boost::asio::io_context io_;
  ServerSettings settings_;
  std::filesystem::path folder_;
  std::shared_ptr<Room> room_;
};

// The screen bytes a page gets while the room sits at a question: `settled`
// waits until what the question shows is there (none: until the screen's
// bytes have stopped coming, as a question's word may reach the page before
// the screen drawn for it), `measured` until the time measured has passed;
// `roomSeconds` of the room's time are measured.
struct Stop {
  const char* kind;
  std::function<bool(const CountingPage::Seen& at, const CountingPage::Seen& now)> settled;
  std::function<bool(const CountingPage::Seen& from, const CountingPage::Seen& now)> measured;
  // The room's seconds the measure spans (0: the room rests and lets no time
  // pass; then no bytes at all are allowed).
  std::uint64_t roomSeconds;
  std::vector<std::string> answer;
  // The most bytes of the screens from the last answer to the question's
  // screen (0: not measured).
  std::uint64_t mostToShow = 0;
};

TEST(RoomScreenThreads, APageAtAQuestionNobodyAnswersGetsFewScreenBytesAndTheRoomsScreen) {
  QuietRoom room;
  ASSERT_TRUE(room.Open());
  // The opening's stages before its loop show fewer than a hundred screens;
  // three hundred in, it has gone round its loop of 46 steps several times.
  constexpr std::uint64_t kLoopSteps = 3 * 46;
  const auto aWhile = [](const CountingPage::Seen&, const CountingPage::Seen&) {
    std::this_thread::sleep_for(milliseconds(1500));
    return true;
  };
  const Stop stops[] = {
      {"opening",
       [](const auto&, const auto& now) { return now.screens >= 300; },
       [&](const auto& from, const auto& now) { return now.screens >= from.screens + kLoopSteps; },
       kLoopSteps / kFramesASecond + 1,
       {" "}},
      {"title",
       [](const auto&, const auto& now) {
         return now.text.find("Druk op een toets en veel plezier!") != std::string::npos;
       },
       [](const auto& from, const auto& now) {
         return now.musicTick >= from.musicTick + 10 * kMusicTicksASecond;
       },
       10,
       {" "}},
      {"count", nullptr, aWhile, 0, {"2"}},
      {"name", nullptr, aWhile, 0, {"p", "\r"}},
      {"throw", nullptr, aWhile, 0, {Keyboard::Extended(68)}},
      {"quit", nullptr, aWhile, 0, {"j"}},
      // The exit page comes whole (the pixel screen is selected anew): its
      // lines of text, each pixel a bit, and nothing after them.
      {"exit", nullptr, aWhile, 0, {}, kMostExitPageBytes},
  };
  std::uint64_t asked = 0;
  std::uint64_t answeredAt = 0;  // screen bytes
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.kind);
    ASSERT_TRUE(room.WaitForQuestion(stop.kind, asked)) << room.page->Now().question;
    const CountingPage::Seen at = room.page->Now();
    asked = at.questions;
    if (stop.mostToShow != 0) {
      EXPECT_LE(at.screenBytes - answeredAt, stop.mostToShow);
    }
    if (stop.settled) {
      ASSERT_TRUE(
          room.page->WaitFor([&](const auto& now) { return stop.settled(at, now); }, seconds(60)));
    } else {
      ASSERT_TRUE(room.page->QuietFor(seconds(1), seconds(60)));
    }
    const CountingPage::Seen from = room.page->Now();
    CountingPage::Seen now;
    ASSERT_TRUE(room.page->WaitFor(
        [&](const auto& seen) {
          now = seen;
          return stop.measured(from, seen);
        },
        seconds(60)));
    EXPECT_LE(now.screenBytes - from.screenBytes, kMostBytesASecond * stop.roomSeconds);
    answeredAt = room.page->Now().screenBytes;
    for (const std::string& key : stop.answer) room.Key(key);
  }
  EXPECT_FALSE(room.page->Refused());

  // The page showed the room's screen where the room took each key.
  const auto recording = ReadRecording(room.Recording());
  ASSERT_TRUE(recording) << recording.Why();
  const std::vector<std::uint32_t> shown = room.page->Shown();
  auto next = shown.begin();
  for (const Recording::Key& key : recording->keys) {
    ASSERT_TRUE(key.screen.has_value());
    next = std::find(next, shown.end(), *key.screen);
    ASSERT_NE(next, shown.end()) << "key " << key.key;
  }
  EXPECT_GE(recording->keys.size(), 6u);
}

}  // namespace
}  // namespace kegel::testing

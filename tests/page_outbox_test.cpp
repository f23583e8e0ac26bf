// What a room's connection keeps for its page while the page reads slowly or
// not at all: a bounded outbox, from which the page still gets exactly the
// room's screen, in order with the room's words.
#include "hosts/server/net/page_outbox.h"

#include <gtest/gtest.h>

#include "hostkit/replay/recording.h"
#include "hostkit/wire/kept_changes.h"
#include "hostkit/wire/screen_wire.h"

namespace kegel {
namespace {

// A room's screens as the room hands them to its connections.
class RoomScreens {
 public:
  RoomScreens() {
    VideoFrame frame;
    frame.mode = screen_mode::kSixteenColour;
    frame.width = 640;
    frame.height = 480;
    frame.pixels.assign(640 * 480, 0);
    next_ = frame;
  }

  // The next screen: a band of pixels of the picture moves on.
  const RoomScreen& Next() {
    const std::size_t start = (count_ * 7919) % (next_.pixels.size() - 4000);
    for (std::size_t p = start; p < start + 4000; ++p) {
      next_.pixels[p] = static_cast<std::uint8_t>((next_.pixels[p] + 1) % 16);
    }
    ++count_;
    auto frame = std::make_shared<const VideoFrame>(next_);
    latest_ = {frame, count_,
               std::make_shared<OutgoingScreen>(EncodeScreen(*frame, latest_.frame.get()))};
    return latest_;
  }
  const RoomScreen& Latest() const { return latest_; }

 private:
  VideoFrame next_;
  std::uint64_t count_ = 0;
  RoomScreen latest_;
};

std::shared_ptr<const std::string> Text(const std::string& text) {
  return std::make_shared<const std::string>(text);
}

std::shared_ptr<const std::string> Sound(std::uint64_t tick) {
  return std::make_shared<const std::string>(EncodeSound({tick, {{1193, 6}, {0, 6}, {2000, 12}}}));
}

// A page: the screen it has, and the screen it had at each text message.
struct Page {
  VideoFrame frame;
  std::vector<std::pair<std::string, std::uint64_t>> said;
  std::vector<std::uint64_t> soundTicks;
  int screens = 0;
  KeptChanges kept;

  void Take(const PageOutbox::Message& message) {
    if (!message.binary) {
      said.emplace_back(*message.bytes, ScreenDigest(frame));
    } else if ((*message.bytes)[1] == kSoundPieces) {
      SoundMessage sound;
      ASSERT_TRUE(DecodeSound(*message.bytes, sound));
      soundTicks.push_back(sound.startTick);
    } else {
      ASSERT_TRUE(kept.Apply(*message.bytes, frame));
      ++screens;
    }
  }
  void ReadAll(PageOutbox& outbox) {
    while (auto message = outbox.Next()) Take(*message);
  }
};

TEST(PageOutbox, APageThatReadsNothingWhileItsRoomPlaysHoldsLittleAndThenGetsTheLatestScreen) {
  RoomScreens room;
  PageOutbox outbox;
  Page page;
  outbox.AddScreen(room.Next());
  // The page takes the first screen and then stops reading: every later
  // message waits while that write stays in flight.
  page.Take(*outbox.Next());
  std::size_t most = 0;
  for (std::uint64_t step = 1; step <= 3000; ++step) {
    outbox.AddScreen(room.Next());
    outbox.AddSound(Sound(step * 24));
    most = std::max(most, outbox.WaitingBytes());
  }
  // 3000 screens of 4000 changed pixels each came; what waits is the sound
  // of the last moments alone.
  EXPECT_LE(most, PageOutbox::kMostSoundBytes);
  page.ReadAll(outbox);
  EXPECT_EQ(ScreenDigest(page.frame), ScreenDigest(*room.Latest().frame));
  EXPECT_EQ(page.screens, 2);
  ASSERT_FALSE(page.soundTicks.empty());
  EXPECT_EQ(page.soundTicks.back(), 3000u * 24);
  EXPECT_TRUE(std::is_sorted(page.soundTicks.begin(), page.soundTicks.end()));
  EXPECT_EQ(outbox.WaitingBytes(), 0u);
}

TEST(PageOutbox, EachWordComesWithTheScreenTheRoomHadWhenItWasSaid) {
  RoomScreens room;
  PageOutbox outbox;
  Page page;
  std::vector<std::pair<std::string, std::uint64_t>> expected;
  outbox.AddText(Text("1 welcome ROOM 1 -"));
  expected.emplace_back("1 welcome ROOM 1 -", ScreenDigest(page.frame));
  // Read in bursts, some messages at a time, as a slow page does.
  for (int turn = 0; turn < 40; ++turn) {
    for (int screen = 0; screen < turn % 4 + 1; ++screen) outbox.AddScreen(room.Next());
    const std::string word = "1 event " + std::to_string(turn + 1) + " x";
    ASSERT_TRUE(outbox.AddText(Text(word)));
    expected.emplace_back(word, ScreenDigest(*room.Latest().frame));
    for (int read = 0; read < turn % 3; ++read) {
      if (auto message = outbox.Next()) page.Take(*message);
    }
  }
  outbox.AddScreen(room.Next());
  page.ReadAll(outbox);
  EXPECT_EQ(page.said, expected);
  EXPECT_EQ(ScreenDigest(page.frame), ScreenDigest(*room.Latest().frame));
}

TEST(PageOutbox, APageThatLetsTheRoomsWordsPileUpIsToBeDropped) {
  RoomScreens room;
  PageOutbox outbox;
  const std::string line(200, 'q');
  std::size_t added = 0;
  bool kept = true;
  while (kept && added < 2 * PageOutbox::kMostWaitingBytes) {
    outbox.AddScreen(room.Next());
    kept = outbox.AddText(Text(line));
    added += line.size();
    EXPECT_LE(outbox.WaitingBytes(),
              PageOutbox::kMostWaitingBytes + room.Latest().change->Plain().size() + line.size());
  }
  EXPECT_FALSE(kept);
  EXPECT_GT(outbox.WaitingBytes(), PageOutbox::kMostWaitingBytes);
}

TEST(PageOutbox, AScreenThatCameWithoutItsChangeReachesThePageAsTheChangeFromWhatItHas) {
  // A room nobody was in hands on its screens without their changes; a page
  // that had the screen before such a one still ends on the room's screen.
  RoomScreens room;
  PageOutbox outbox;
  Page page;
  outbox.AddScreen(room.Next());
  page.ReadAll(outbox);
  RoomScreen unchanged = room.Next();
  unchanged.change.reset();
  outbox.AddScreen(unchanged);
  page.ReadAll(outbox);
  EXPECT_EQ(ScreenDigest(page.frame), ScreenDigest(*room.Latest().frame));
  EXPECT_EQ(page.screens, 2);
}

}  // namespace
}  // namespace kegel

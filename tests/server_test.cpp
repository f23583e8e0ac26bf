// The game server's parts that need no network: the screen and sound
// messages, the pages' messages, who is heard at a question, the settings.
#include <gtest/gtest.h>

#include "hostkit/wire/screen_wire.h"
#include "hosts/server/net/client_message.h"
#include "hosts/server/net/static_files.h"
#include "hosts/server/room/seat_rules.h"
#include "hosts/server/server_settings.h"
#include "pc/keyboard.h"

namespace kegel {
namespace {

VideoFrame TextFrame() {
  VideoFrame frame;
  frame.palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  frame.cells[CellIndex(1, 1)] = {'K', 0x1E};
  return frame;
}

VideoFrame PixelFrame() {
  VideoFrame frame = TextFrame();
  frame.mode = screen_mode::kSixteenColour;
  frame.width = 640;
  frame.height = 480;
  frame.pixels.assign(640 * 480, 0);
  return frame;
}

TEST(ScreenWire, ChangesCarryTheScreenExactlyAndCostLittle) {
  struct Case {
    const char* what;
    VideoFrame before;
    std::function<void(VideoFrame&)> change;
    std::size_t mostBytes;
  };
  const Case cases[] = {
      {"one cell", TextFrame(),
       [](VideoFrame& f) {
         f.cells[CellIndex(12, 40)] = {'x', 0x4F};
       },
       60},
      {"a row of text", TextFrame(),
       [](VideoFrame& f) {
         for (int c = 1; c <= 30; ++c) f.cells[CellIndex(3, c)] = {'a', 0x17};
       },
       120},
      {"palette and cursor", TextFrame(),
       [](VideoFrame& f) {
         f.palette[3] = 42;
         f.cursorShown = true;
         f.cursorRow = 7;
         f.cursorColumn = 9;
       },
       40},
      {"a few pixels", PixelFrame(),
       [](VideoFrame& f) {
         f.pixels[1000] = 12;
         f.pixels[300000] = 3;
       },
       80},
      {"to another mode", TextFrame(), [](VideoFrame& f) { f = PixelFrame(); }, 400000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VideoFrame now = c.before;
    c.change(now);
    const std::string message = EncodeScreen(now, &c.before);
    EXPECT_LE(message.size(), c.mostBytes);
    VideoFrame shown = c.before;
    ASSERT_TRUE(ApplyScreen(message, shown));
    EXPECT_EQ(EncodeScreen(shown, nullptr), EncodeScreen(now, nullptr));
  }
}

TEST(ScreenWire, AMessageThatIsNotOneLeavesTheScreenAsItWas) {
  const VideoFrame text = TextFrame();
  const std::string whole = EncodeScreen(text, nullptr);
  VideoFrame changed = text;
  changed.cells[5] = {'z', 0x70};
  const std::string change = EncodeScreen(changed, &text);
  const auto with = [](std::string message, std::size_t at, char value) {
    message[at] = value;
    return message;
  };
  const std::string cases[] = {
      "",
      whole.substr(0, 10),
      with(whole, 0, 2),                    // another version
      with(whole, 1, 'X'),                  // another kind
      with(whole, 2, 0),                    // a whole screen without its head
      with(whole, 3, 7),                    // no such adapter
      with(whole, 5, 5),                    // no such mode
      with(whole, 13, 64),                  // a palette value of seven bits
      with(whole, 9, 26),                   // the cursor below the screen
      whole + "x",                          // bytes left over
      change.substr(0, change.size() - 1),  // a run cut short
      with(change, 6, 0x7F),                // a run beyond the cells
  };
  for (const std::string& message : cases) {
    VideoFrame shown = changed;
    EXPECT_FALSE(ApplyScreen(message, shown)) << message.size() << " bytes";
    EXPECT_EQ(EncodeScreen(shown, nullptr), EncodeScreen(changed, nullptr));
  }
  // A change of a pixel screen cannot land on a text screen.
  VideoFrame pixels = PixelFrame();
  VideoFrame next = pixels;
  next.pixels[7] = 1;
  VideoFrame shown = text;
  EXPECT_FALSE(ApplyScreen(EncodeScreen(next, &pixels), shown));
}

TEST(ScreenWire, SoundPiecesComeBackAsTheyWent) {
  const SoundMessage sound{123456789012ULL, {{1193, 40}, {0, 3}, {2000, 1}}};
  SoundMessage back;
  ASSERT_TRUE(DecodeSound(EncodeSound(sound), back));
  EXPECT_EQ(back.startTick, sound.startTick);
  EXPECT_EQ(back.pieces, sound.pieces);
  const std::string message = EncodeSound(sound);
  EXPECT_FALSE(DecodeSound(message.substr(0, message.size() - 1), back));
  EXPECT_FALSE(DecodeSound(message + "?", back));
  // Too short for its start tick, though its last two bytes could be a count
  // of no pieces.
  EXPECT_FALSE(DecodeSound(std::string("\x01T\0\0", 4), back));
  EXPECT_FALSE(DecodeSound(std::string("\x01T\0\0\0\0\0\0\0\0", 10), back));
}

TEST(ClientMessages, OnlyExactMessagesAreTaken) {
  struct Case {
    const char* text;
    bool taken;
    std::string key;
    int seat;
  };
  const Case cases[] = {
      {"1 key space", true, " ", 0},  {"1 key f10", true, Keyboard::Extended(68), 0},
      {"1 key j", true, "j", 0},      {"1 key enter", true, "\r", 0},
      {"1 computer 3", true, "", 3},  {"1 computer 1", false, "", 0},
      {"1 computer 5", false, "", 0}, {"1 computer 33", false, "", 0},
      {"2 key space", false, "", 0},  {"1 key", false, "", 0},
      {"1 key ", false, "", 0},       {"1 key nosuchkey", false, "", 0},
      {"1 key a b", false, "", 0},    {"1 key a\n", false, "", 0},
      {"1 KEY a", false, "", 0},      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto message = ParseClientMessage(c.text);
    ASSERT_EQ(message.has_value(), c.taken);
    if (!message) continue;
    EXPECT_EQ(message->key, c.key);
    EXPECT_EQ(message->seat, c.seat);
  }
}

TEST(ClientMessages, APingIsOnlyThePingItself) {
  const auto ping = ParseClientMessage("1 ping");
  ASSERT_TRUE(ping.has_value());
  EXPECT_EQ(ping->kind, ClientMessage::Kind::kPing);
  for (const char* text : {"1 ping ", "1 ping 1", "1 pingpong", "2 ping", "1 PING", "ping"}) {
    EXPECT_FALSE(ParseClientMessage(text).has_value()) << text;
  }
}

TEST(SeatRules, OnlyTheAskedSeatIsHeardAndOnce) {
  const Question throwOfTwo{QuestionKind::kThrow, 2, {"k", Keyboard::Extended(68)}, true, false};
  const Question count{
      QuestionKind::kCount, 0, {"2", "3", "4", Keyboard::Extended(68)}, false, false};
  const Question nameOfThree{QuestionKind::kName, 3, {}, false, true};
  struct Case {
    const char* what;
    Question question;
    bool answered;
    int seat;
    std::string key;
    KeyVerdict verdict;
  };
  const Case cases[] = {
      {"the seat's throw", throwOfTwo, false, 2, " ", KeyVerdict::kTaken},
      {"another seat at a throw", throwOfTwo, false, 1, " ", KeyVerdict::kNotYourTurn},
      {"a spectator", throwOfTwo, false, 0, " ", KeyVerdict::kNotYourTurn},
      {"a second key for one throw", throwOfTwo, true, 2, " ", KeyVerdict::kAnswered},
      {"the table's question by the first seat", count, false, 1, "3", KeyVerdict::kTaken},
      {"the table's question by another", count, false, 2, "3", KeyVerdict::kNotYourTurn},
      {"a count that is none", count, false, 1, "7", KeyVerdict::kNoAnswer},
      {"a name's letters", nameOfThree, true, 3, "a", KeyVerdict::kTaken},
      {"a name by another seat", nameOfThree, false, 1, "a", KeyVerdict::kNotYourTurn},
      {"nothing asked", Question{}, false, 1, " ", KeyVerdict::kNotAsked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JudgeKey(c.question, c.answered, c.seat, c.key), c.verdict);
  }
  EXPECT_TRUE(AsksSeat(throwOfTwo));
  EXPECT_TRUE(AsksSeat(nameOfThree));
  EXPECT_FALSE(AsksSeat(count));
  EXPECT_FALSE(AsksSeat(Question{QuestionKind::kQuit, 0, {"j"}, false, false}));
}

TEST(ServerSettings, EachSettingTakesOnlyItsValues) {
  ServerSettings settings;
  EXPECT_TRUE(ApplyServerSetting(settings, "hold=5"));
  EXPECT_EQ(settings.hold, std::chrono::seconds(5));
  EXPECT_TRUE(ApplyServerSetting(settings, "origin=https://kegel.example"));
  EXPECT_EQ(settings.origins.back(), "https://kegel.example");
  EXPECT_TRUE(ApplyServerSetting(settings, "code-prefix=a"));
  for (const char* bad :
       {"hold", "hold=", "hold=-1", "hold=1e3", "rooms=0", "colour=red", "origin=kegel.example",
        "origin=https://a/b", "code-prefix=A!", "speed=0", "message-bytes=1"}) {
    EXPECT_FALSE(ApplyServerSetting(settings, bad)) << bad;
  }
}

TEST(StaticFiles, TypesOfThePagesFiles) {
  EXPECT_EQ(StaticFiles::TypeOf("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(StaticFiles::TypeOf("service-worker.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(StaticFiles::TypeOf("kegelrace.wasm"), "application/wasm");
  EXPECT_EQ(StaticFiles::TypeOf("manifest.webmanifest"), "application/manifest+json");
  EXPECT_EQ(StaticFiles::TypeOf("manifest.json"), "application/manifest+json");
  EXPECT_EQ(StaticFiles::TypeOf("MUZIEK"), "application/octet-stream");
}

}  // namespace
}  // namespace kegel

// The game server's parts that need no network: the screen and sound
// messages, the pages' messages, who is heard at a question, the settings,
// the client's address and the Host values served.
#include "hosts/server/server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "hostkit/wire/kept_changes.h"
#include "hostkit/wire/screen_wire.h"
#include "hosts/server/net/allowed_hosts.h"
#include "hosts/server/net/client_address.h"
#include "hosts/server/net/client_message.h"
#include "hosts/server/net/static_files.h"
#include "hosts/server/room/screen_slots.h"
#include "hosts/server/room/seat_rules.h"
#include "hosts/server/server_settings.h"
#include "pc/keyboard.h"

namespace kegel {
namespace {

// A text screen with a single K, in row 1, column 1, that the other frames start from. The palette
// values must stay below 64, since a whole screen that carries 64 is refused further down.
VideoFrame TextFrame() {
  VideoFrame frame;
  frame.palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  frame.cells[CellIndex(1, 1)] = {'K', 0x1E};
  return frame;
}

// Starts from the text frame, so the K and its palette stay in the cells beneath the pixels. The
// pixels lie row after row, one byte each: column x of row y is at y * 640 + x.
VideoFrame PixelFrame() {
  VideoFrame frame = TextFrame();
  frame.mode = screen_mode::kSixteenColour;
  frame.width = 640;
  frame.height = 480;
  frame.pixels.assign(640 * 480, 0);
  return frame;
}

// Each case encodes the change from one frame to the next, applies the message to a copy of the
// first frame and expects the second. The size limit catches an encoder that is exact but sends
// too much.
TEST(ScreenWire, ChangesCarryTheScreenExactlyAndCostLittle) {
  struct Case {
    const char* what;
    VideoFrame before;
    std::function<void(VideoFrame&)> change;
    // A ceiling on the message's size and not its exact length, so the encoder may do better
    // without breaking the test.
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
      // Sixteen rows of a line of text: a bit a pixel and a run a row.
      {"to a pixel screen with a line of text", TextFrame(),
       [](VideoFrame& f) {
         f = PixelFrame();
         for (int y = 16; y < 32; ++y) {
           // A lit pixel comes every third column, so a row is one run. The 72 black pixels from
           // column 568 to the next row part the rows. A run then costs at most 8 bytes of head, 2
           // of colours and 568 / 8 = 71 of bits, which is 81 bytes a row and 1296 for the sixteen
           // rows; the limit leaves 100 for the rest.
           for (int x = 0; x < 568; ++x) f.pixels[y * 640 + x] = (x * 7 + y) % 3 == 0 ? 14 : 0;
         }
       },
       16 * (10 + 568 / 8) + 100},
      {"a band of many colours", PixelFrame(),
       [](VideoFrame& f) {
         // Sixteen colours do not fit in a bit a pixel, so this run takes a byte a pixel. Pixel
         // 2000 gets colour 0, which it had, so 499 pixels change: 9 bytes before the runs, 8 of
         // run head and 499 colours make 516, just within the limit.
         for (int i = 0; i < 500; ++i) f.pixels[2000 + i] = static_cast<std::uint8_t>(i % 16);
       },
       520},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VideoFrame now = c.before;
    c.change(now);
    const std::string message = EncodeScreen(now, &c.before);
    EXPECT_LE(message.size(), c.mostBytes);
    VideoFrame shown = c.before;
    ASSERT_TRUE(ApplyScreen(message, shown));
    // The frames are compared through their whole-screen encodings, which covers all that a
    // message can carry: mode, palette, cursor, cells and pixels.
    EXPECT_EQ(EncodeScreen(shown, nullptr), EncodeScreen(now, nullptr));
  }
}

// The first pixel and length of each pixel run of a screen message whose
// cells did not change.
std::vector<std::pair<std::uint32_t, std::uint32_t>> PixelRuns(const std::string& message) {
  // Reads a number stored lowest byte first. The bytes 0x2C 0x01 give 0x2C + (0x01 << 8) = 300.
  // Reading past the end throws through at(), so a message that is too short fails the test.
  const auto number = [&](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      // The cast to an unsigned byte comes first, because a plain char of 0x80 or more may be
      // negative and would fill the higher bits with ones.
      value |=
          std::uint32_t{static_cast<std::uint8_t>(message.at(at + static_cast<std::size_t>(i)))}
          << (8 * i);
    }
    return value;
  };
  // Byte 2 tells whether the message is a whole screen. If so, 28 bytes of mode, cursor and
  // palette data follow it and the runs begin at 31; otherwise they begin at 3.
  std::size_t at = message[2] == 1 ? 31 : 3;
  // The count of cell runs must be zero: this reader has no code to step over them, and the pixel
  // runs would be read from the wrong place.
  EXPECT_EQ(number(at, 2), 0u);
  const std::uint32_t count = number(at + 2, 4);
  at += 6;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
  for (std::uint32_t run = 0; run < count; ++run) {
    const std::uint32_t head = number(at, 4);
    const std::uint32_t length = number(at + 4, 4);
    // The top bit of a run's head marks a packed run and the other 31 bits give its first pixel.
    // The last pixel of a 640 by 480 screen is 307199, so a position does not reach that bit.
    const bool packed = (head & 0x80000000u) != 0;
    runs.emplace_back(head & 0x7FFFFFFFu, length);
    // A packed run holds two colours and then a bit a pixel, rounded up to whole bytes: nine
    // pixels take 2 + (9 + 7) / 8 = 4 bytes. An unpacked run holds one byte a pixel.
    at += 8 + (packed ? 2 + (length + 7) / 8 : length);
  }
  // Ending exactly at the message's end shows that the runs' lengths add up and that nothing
  // follows them.
  EXPECT_EQ(at, message.size());
  return runs;
}

// Each run starts at the first pixel that differs and ends at the last,
// wherever they lie among the bytes the encoder compares at a time, and runs
// closer than ten pixels are one.
TEST(ScreenWire, APixelRunCoversExactlyItsChangedPixels) {
  using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  constexpr std::uint32_t kLast = 640 * 480 - 1;
  // The pairs 100, 110 and 100, 111 fix the joining rule. Nine unchanged pixels between two
  // changed ones give one run of 11, while ten between them give two runs of 1.
  const struct {
    std::vector<std::uint32_t> changed;
    Runs runs;
  } cases[] = {
      {{0}, {{0, 1}}},
      {{7}, {{7, 1}}},
      {{8}, {{8, 1}}},
      {{15, 16}, {{15, 2}}},
      {{100, 110}, {{100, 11}}},
      {{100, 111}, {{100, 1}, {111, 1}}},
      {{kLast - 8}, {{kLast - 8, 1}}},
      {{kLast}, {{kLast, 1}}},
      {{3, 64, 65, 66, kLast - 1}, {{3, 1}, {64, 3}, {kLast - 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.changed));
    VideoFrame before = PixelFrame();
    // The earlier screen is filled with colour 5, so the first check compares against pixels that
    // are not zero. The whole screen keeps a background of 0, which is what it is compared with
    // when there is no earlier frame.
    std::fill(before.pixels.begin(), before.pixels.end(), 5);
    VideoFrame now = before;
    VideoFrame whole = PixelFrame();
    // Blanks the K that the frame took over from the text frame. It would be sent as a cell run,
    // and the reader above expects none.
    whole.cells.fill(Cell{});
    for (const std::uint32_t pixel : c.changed) {
      now.pixels[pixel] = 9;
      whole.pixels[pixel] = 9;
    }
    EXPECT_EQ(PixelRuns(EncodeScreen(now, &before)), c.runs);
    EXPECT_EQ(PixelRuns(EncodeScreen(whole, nullptr)), c.runs);
  }
}

TEST(ScreenWire, AMessageThatIsNotOneLeavesTheScreenAsItWas) {
  const VideoFrame text = TextFrame();
  const std::string whole = EncodeScreen(text, nullptr);
  VideoFrame changed = text;
  changed.cells[5] = {'z', 0x70};
  const std::string change = EncodeScreen(changed, &text);
  // Takes the message by value, so each case damages its own copy and `whole` and `change` stay
  // intact for the next.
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
    // The screen starts as `changed`, whose cell 5 differs from the one in `whole`. A damaged
    // whole screen that was applied in part could therefore show up in the comparison below.
    VideoFrame shown = changed;
    EXPECT_FALSE(ApplyScreen(message, shown)) << message.size() << " bytes";
    EXPECT_EQ(EncodeScreen(shown, nullptr), EncodeScreen(changed, nullptr));
  }
  // A change of a pixel screen cannot land on a text screen.
  VideoFrame pixels = PixelFrame();
  VideoFrame next = pixels;
  next.pixels[7] = 1;
  // The text frame was given no pixels, so the run at pixel 7 has nowhere to go and the message
  // must be refused.
  VideoFrame shown = text;
  EXPECT_FALSE(ApplyScreen(EncodeScreen(next, &pixels), shown));
}

// Step `step` of an animation of `steps` pictures: a block of pixels that
// walks along a row of the screen, one place a step, and starts again.
void DrawStep(VideoFrame& frame, int step, int steps) {
  // Fills 20 rows of 8 pixels at column 8 * place. The place must stay below 80, or the block
  // would run on into the next row; the longest animation here uses 72 places.
  const auto block = [&](int place, std::uint8_t colour) {
    for (int y = 100; y < 120; ++y) {
      for (int i = 0; i < 8; ++i)
        frame.pixels[static_cast<std::size_t>(y * 640 + 8 * place + i)] = colour;
    }
  };
  // Blackens the place before this one, then draws the new one. Adding steps - 1 avoids a negative
  // remainder at step 0: with 46 steps it gives place 45. From the second round on, a step makes
  // the same change as it did one round earlier, which is what the kept changes rely on.
  block((step + steps - 1) % steps, 0);
  block(step % steps, 12);
}

std::string Whole(const VideoFrame& frame) {
  return EncodeScreen(frame, nullptr);
}

// The room's side notes in `slots` what a page holds, and the page's side holds it in `kept`. The
// two agree only while the page applies all messages made for it, in order, so every message is
// applied and the page's screen is compared with the room's at once.
TEST(ScreenWire, KeptChangesBringEveryPageToTheRoomsScreenAndARepeatCostsSevenBytes) {
  struct Page {
    ScreenSlots slots;  // as the room tracks them
    KeptChanges kept;
    VideoFrame frame;
    std::size_t lastBytes = 0;
  };
  // An animation that fits the slots, and one that does not: it is kept anew
  // at every step, and still exact.
  for (const int steps : {46, 72, 64}) {
    SCOPED_TRACE(steps);
    VideoFrame room = PixelFrame();
    Page first;
    ASSERT_TRUE(first.kept.Apply(Whole(room), first.frame));
    Page late;  // comes in the second round
    std::size_t repeats = 0;
    for (int step = 0; step < 4 * steps; ++step) {
      const VideoFrame before = room;
      DrawStep(room, step, steps);
      // The late page gets the room's screen after this step was drawn, so the change of this same
      // step is already in it. The loop below therefore skips the page up to and including this
      // step.
      if (step == steps + 5) {
        ASSERT_TRUE(late.kept.Apply(Whole(room), late.frame));
      }
      // One encoding of the change serves both pages. What goes out still depends on the page's
      // slots: the same change can be a short repeat for the first page and a full change for the
      // late one.
      OutgoingScreen screen(EncodeScreen(room, &before));
      for (Page* page : {&first, &late}) {
        if (page == &late && step <= steps + 5) continue;
        const std::shared_ptr<const std::string> message = screen.For(page->slots);
        ASSERT_TRUE(page->kept.Apply(*message, page->frame)) << step;
        ASSERT_EQ(Whole(page->frame), Whole(room)) << step;
        page->lastBytes = message->size();
      }
      // Only the fourth round counts. With 46 steps the late page joins at step 51 and has been
      // sent a full round of changes by step 97, well before counting starts at step 138.
      if (step >= 3 * steps) repeats += first.lastBytes == 7 && late.lastBytes == 7;
    }
    // All or nothing: an animation that fits costs seven bytes at each step of the last round for
    // both pages, and one that is too long does so at none.
    EXPECT_EQ(repeats, steps <= static_cast<int>(kKeptSlots) ? static_cast<std::size_t>(steps) : 0);
  }
}

TEST(ScreenWire, ASlotMessageThatIsNotOneIsRefusedAndChangesNothing) {
  const VideoFrame before = PixelFrame();
  VideoFrame after = before;
  DrawStep(after, 1, 10);
  const std::string change = EncodeScreen(after, &before);
  const std::uint32_t tag = 0x12345678;
  // Sixteen colours keep this run from being packed, so it needs about a byte for each of its
  // kMostKeptBytes pixels, with the heads on top, and passes the limit for a kept change.
  VideoFrame large = before;
  for (std::size_t i = 0; i < kMostKeptBytes; ++i)
    large.pixels[i] = static_cast<std::uint8_t>(i % 16);
  VideoFrame packed = before;
  // Nine pixels in two colours make a packed run. Their bits fill one byte and the lowest bit of a
  // second, which leaves seven bits that belong to no pixel; the next lines set the highest of
  // them.
  for (int i = 0; i < 9; ++i) packed.pixels[static_cast<std::size_t>(i)] = i % 2 == 0 ? 3 : 5;
  std::string spareBits = EncodeScreen(packed, &before);
  spareBits.back() = static_cast<char>(spareBits.back() | 0x80);
  const std::string repeat = RepeatMessage(5, tag);
  const std::string cases[] = {
      RepeatMessage(kKeptSlots, tag),                          // no such slot
      RepeatMessage(6, tag),                                   // a slot that holds nothing
      RepeatMessage(5, tag + 1),                               // another change's tag
      repeat + "x",                                            // bytes left over
      repeat.substr(0, 6),                                     // cut short
      KeepMessage(change, kKeptSlots, tag),                    // no such slot
      KeepMessage(Whole(after), 5, tag + 1),                   // a whole screen is no change
      KeepMessage(EncodeScreen(large, &before), 5, 1),         // too large to keep
      KeepMessage(change.substr(0, change.size() - 1), 5, 1),  // a change cut short
      spareBits,                                               // bits set past a run
  };
  for (const std::string& message : cases) {
    SCOPED_TRACE(message.size());
    // A fresh set of slots for each case, with slot 5 filled by a good message first, so an
    // earlier case cannot influence a later one.
    KeptChanges kept;
    VideoFrame shown = before;
    ASSERT_TRUE(kept.Apply(KeepMessage(change, 5, tag), shown));
    ASSERT_EQ(Whole(shown), Whole(after));
    // The screen goes back to `before` because the change would leave no trace on a screen that
    // already shows it. A refused message that still drew something becomes visible this way.
    shown = before;
    EXPECT_FALSE(kept.Apply(message, shown));
    EXPECT_EQ(Whole(shown), Whole(before));
    // The slot holds its change as it did.
    ASSERT_TRUE(kept.Apply(repeat, shown));
    EXPECT_EQ(Whole(shown), Whole(after));
  }
  KeptChanges forgotten;
  VideoFrame shown = before;
  ASSERT_TRUE(forgotten.Apply(KeepMessage(change, 5, tag), shown));
  // The same repeat worked in the loop above, so its refusal here comes from the emptied slots.
  forgotten.Forget();
  EXPECT_FALSE(forgotten.Apply(repeat, shown));
}

TEST(ScreenWire, SoundPiecesComeBackAsTheyWent) {
  // The start tick is larger than 32 bits can hold, so a tick cut to 32 bits on the way would come
  // back different. The pieces include one whose first number is 0.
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
    // The key as the game gets it and not as the page names it: "space" becomes a blank, "enter" a
    // carriage return and "f10" an extended key code. It stays empty for messages that carry no
    // key.
    std::string key;
    // The seat named by a "computer" message, otherwise 0. Seat 3 is taken, while 1 and 5 are
    // refused.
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
      {"1 again", true, "", 0},       {"1 again 2", false, "", 0},
      {"1 again ", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto message = ParseClientMessage(c.text);
    ASSERT_EQ(message.has_value(), c.taken);
    // A refused message has no key or seat to compare, and reading them from an empty optional
    // would be undefined.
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

constexpr Holder kFree = Holder::kFree;
constexpr Holder kPerson = Holder::kPerson;
// A seat held for a person who is not there. It is passed over when the table's question looks for
// someone to answer, yet it still keeps the computer from answering for the table.
constexpr Holder kAway = Holder::kAway;
constexpr Holder kComputer = Holder::kComputer;

TEST(SeatRules, OnlyTheAskedSeatIsHeardAndOnce) {
  // The second field is the seat asked, with 0 for a question to the whole table. The throw takes
  // a space although its key list has none, while the count below refuses a 7 that its list lacks.
  const Question throwOfTwo{QuestionKind::kThrow, 2, {"k", Keyboard::Extended(68)}, true, false};
  const Question count{
      QuestionKind::kCount, 0, {"2", "3", "4", Keyboard::Extended(68)}, false, false};
  const Question nameOfThree{QuestionKind::kName, 3, {}, false, true};
  // The holders stand in seat order, seat 1 first. The flag after them is set here and unset in an
  // empty Seating, which the next test uses for a room nobody entered.
  const Seating three{{kPerson, kPerson, kPerson, kFree}, true};
  const Seating firstAway{{kAway, kPerson, kPerson, kFree}, true};
  const Seating firstTwoGone{{kComputer, kAway, kPerson, kFree}, true};
  const Seating nobody{{kAway, kComputer, kFree, kFree}, true};
  struct Case {
    const char* what;
    Question question;
    Seating seating;
    // Whether the question has already had its answer. A throw then refuses further keys, but a
    // name goes on taking letters.
    bool answered;
    // The seat the key came from; 0 is a spectator.
    int seat;
    std::string key;
    KeyVerdict verdict;
  };
  const Case cases[] = {
      {"the seat's throw", throwOfTwo, three, false, 2, " ", KeyVerdict::kTaken},
      {"another seat at a throw", throwOfTwo, three, false, 1, " ", KeyVerdict::kNotYourTurn},
      {"a spectator", throwOfTwo, three, false, 0, " ", KeyVerdict::kNotYourTurn},
      {"a second key for one throw", throwOfTwo, three, true, 2, " ", KeyVerdict::kAnswered},
      {"the table's question by the first seat", count, three, false, 1, "3", KeyVerdict::kTaken},
      {"the table's question by another", count, three, false, 2, "3", KeyVerdict::kNotYourTurn},
      {"the table's question by the second seat, the first away", count, firstAway, false, 2, "3",
       KeyVerdict::kTaken},
      {"the table's question by the first seat away", count, firstAway, false, 1, "3",
       KeyVerdict::kNotYourTurn},
      {"the table's question by the third seat, the first two gone", count, firstTwoGone, false, 3,
       "2", KeyVerdict::kTaken},
      {"the table's question by a spectator, no person there", count, nobody, false, 0, "2",
       KeyVerdict::kNotYourTurn},
      {"a count that is none", count, three, false, 1, "7", KeyVerdict::kNoAnswer},
      {"a name's letters", nameOfThree, three, true, 3, "a", KeyVerdict::kTaken},
      {"a name by another seat", nameOfThree, three, false, 1, "a", KeyVerdict::kNotYourTurn},
      {"nothing asked", Question{}, three, false, 1, " ", KeyVerdict::kNotAsked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JudgeKey(c.question, c.seating, c.answered, c.seat, c.key), c.verdict);
  }
  EXPECT_EQ(Answerer(count, firstTwoGone), 3);
  // With no person at the table the answerer is 0, the same number a spectator has. The two must
  // not be taken as a match: the case above expects a spectator's key to be refused here.
  EXPECT_EQ(Answerer(count, nobody), 0);
  // A seat's own question names that seat whoever holds it; seat 2 is the computer's in this
  // seating.
  EXPECT_EQ(Answerer(throwOfTwo, nobody), 2);
  EXPECT_TRUE(AsksSeat(throwOfTwo));
  EXPECT_TRUE(AsksSeat(nameOfThree));
  EXPECT_FALSE(AsksSeat(count));
  EXPECT_FALSE(AsksSeat(Question{QuestionKind::kQuit, 0, {"j"}, false, false}));
}

TEST(SeatRules, TheComputerAnswersTheTableOnlyOnceNoPersonIsThereOrHeldFor) {
  const Question opening = AnyKeyQuestion(QuestionKind::kOpening);
  const Question count{QuestionKind::kCount, 0, {"2", "3", "4"}, false, false};
  const Question quit{QuestionKind::kQuit, 0, {"J", "j", "N", "n"}, false, false};
  const Question again{QuestionKind::kAgain, 0, {"J", "j", "N", "n"}, false, false};
  const Question throwOfOne{QuestionKind::kThrow, 1, {"k"}, true, false};
  // A question to one seat that the computer does answer, with the escape key, once the table is
  // its own. The throw of seat 1 is left alone in the same seating.
  const Question coloursOfTwo{QuestionKind::kColours, 2, {"4", "6", "\x1b"}, false, false};
  const Seating gone{{kComputer, kComputer, kFree, kFree}, true};
  const Seating alone{{kComputer, kFree, kFree, kFree}, true};
  const Seating three{{kComputer, kComputer, kComputer, kFree}, true};
  struct Case {
    const char* what;
    Question question;
    Seating seating;
    // The key the computer presses by itself, or nothing when the question is left to a person or
    // to other code.
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {"the opening, everyone gone", opening, gone, " "},
      {"the exit page", AnyKeyQuestion(QuestionKind::kExit), gone, " "},
      {"the title", AnyKeyQuestion(QuestionKind::kTitle), gone, " "},
      {"play again: no", again, gone, "n"},
      {"play again after another key: no", AnyKeyQuestion(QuestionKind::kAgain), gone, "n"},
      {"the quit question: back to the game", quit, gone, "n"},
      {"the count: the seats taken", count, three, "3"},
      {"the count: at least two", count, alone, "2"},
      {"the opening of a room nobody entered", opening, Seating{}, std::nullopt},
      {"a person there", opening, Seating{{kComputer, kPerson, kFree, kFree}, true}, std::nullopt},
      {"a person held for", again, Seating{{kAway, kComputer, kFree, kFree}, true}, std::nullopt},
      {"a seat's own question", throwOfOne, gone, std::nullopt},
      {"the colour settings of a computer seat", coloursOfTwo, gone, "\x1b"},
      {"the colour settings of a person's seat", coloursOfTwo,
       Seating{{kComputer, kPerson, kFree, kFree}, true}, std::nullopt},
      {"the colour settings of a seat held for its person", coloursOfTwo,
       Seating{{kComputer, kAway, kFree, kFree}, true}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ComputersOwnKey(c.question, c.seating), c.key);
  }
  EXPECT_TRUE(ComputerHasTheTable(gone));
  // An empty Seating has no person either, but nobody ever entered that room, so the computer does
  // not take its table.
  EXPECT_FALSE(ComputerHasTheTable(Seating{}));
  EXPECT_EQ(TableSeat(gone), 0);
  // Seat 1 is away and seat 2 is the computer's, so the table falls to seat 3, the first with a
  // person present, and not to seat 4.
  EXPECT_EQ(TableSeat(Seating{{kAway, kComputer, kPerson, kPerson}, true}), 3);
}

TEST(ServerSettings, EachSettingTakesOnlyItsValues) {
  ServerSettings settings;
  EXPECT_TRUE(ApplyServerSetting(settings, "hold=5"));
  EXPECT_EQ(settings.hold, std::chrono::seconds(5));
  EXPECT_TRUE(ApplyServerSetting(settings, "origin=https://kegel.example"));
  // Looks at the last entry, since `origins` is a list and may hold others before this one.
  EXPECT_EQ(settings.origins.back(), "https://kegel.example");
  EXPECT_TRUE(ApplyServerSetting(settings, "code-prefix=a"));
  EXPECT_TRUE(ApplyServerSetting(settings, "unjoined=60"));
  EXPECT_EQ(settings.unjoined, std::chrono::seconds(60));
  EXPECT_TRUE(ApplyServerSetting(settings, "connections-per-address=8"));
  EXPECT_EQ(settings.connectionsPerAddress, 8u);
  // Names are stored in lower case, with their port if they have one, and an IPv6 address keeps
  // its brackets.
  EXPECT_TRUE(ApplyServerSetting(settings, "hosts=Kegel.Example,kegel.example:8443,[::1]:8080"));
  EXPECT_EQ(settings.hosts,
            (std::vector<std::string>{"kegel.example", "kegel.example:8443", "[::1]:8080"}));
  EXPECT_TRUE(ApplyServerSetting(settings, "trusted-proxies=127.0.0.1,::1,::ffff:10.0.0.1"));
  EXPECT_EQ(settings.trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1", "10.0.0.1"}));
  EXPECT_TRUE(ApplyServerSetting(settings, "threads=3"));
  EXPECT_EQ(ServingThreads(settings.threads), 3U);
  // Left to the processors: one each, within a bound that fits a small and a
  // large machine alike.
  EXPECT_GE(ServingThreads(0), 1U);
  // The standard lets hardware_concurrency return 0 when the number is unknown, hence the lower
  // bound of 1.
  EXPECT_LE(ServingThreads(0), std::max(1U, std::thread::hardware_concurrency()));
  EXPECT_LE(ServingThreads(0), 8U);
  // A value must be complete and in range: 1e3 is no plain number, port 99999 does not exist, an
  // origin needs its scheme and may have no path, and a proxy is given by address and not by name.
  // One empty item spoils a whole list.
  for (const char* bad : {"hold",
                          "hold=",
                          "hold=-1",
                          "hold=1e3",
                          "rooms=0",
                          "colour=red",
                          "origin=kegel.example",
                          "origin=https://a/b",
                          "code-prefix=A!",
                          "speed=0",
                          "message-bytes=1",
                          "connections-per-address=0",
                          "unjoined=0",
                          "hosts=",
                          "hosts=a b",
                          "hosts=a,,b",
                          "hosts=a:0",
                          "hosts=a:99999",
                          "hosts=a/b",
                          "hosts=[::1",
                          "hosts=[kegel]:80",
                          "trusted-proxies=",
                          "trusted-proxies=proxy.example",
                          "trusted-proxies=127.0.0.1,",
                          "threads=257",
                          "threads=two"}) {
    EXPECT_FALSE(ApplyServerSetting(settings, bad)) << bad;
  }
}

TEST(ServerGate, TheClientsAddressIsTheProxysWordOnlyFromATrustedProxy) {
  struct Case {
    const char* peer;
    // The header fields in the order they are added; a name may occur twice.
    std::vector<std::pair<const char*, const char*>> fields;
    const char* client;
  };
  const Case cases[] = {
      {"127.0.0.1", {}, "127.0.0.1"},
      {"127.0.0.1", {{"X-Forwarded-For", "203.0.113.7"}}, "203.0.113.7"},
      {"127.0.0.1", {{"X-Forwarded-For", "10.1.1.1, 203.0.113.7"}}, "203.0.113.7"},
      {"127.0.0.1",
       {{"X-Forwarded-For", "10.1.1.1"}, {"X-Forwarded-For", "2001:db8::7"}},
       "2001:db8::7"},
      {"127.0.0.1", {{"X-Forwarded-For", "::ffff:203.0.113.7"}}, "203.0.113.7"},
      {"127.0.0.1", {{"X-Real-IP", "203.0.113.8"}}, "203.0.113.8"},
      {"127.0.0.1", {{"X-Forwarded-For", "unknown"}, {"X-Real-IP", "203.0.113.8"}}, "203.0.113.8"},
      {"127.0.0.1", {{"X-Forwarded-For", "203.0.113.7, nonsense"}}, "127.0.0.1"},
      {"::1", {{"X-Forwarded-For", "203.0.113.7"}}, "203.0.113.7"},
      {"192.0.2.9", {{"X-Forwarded-For", "203.0.113.7"}}, "192.0.2.9"},
      {"192.0.2.9", {{"X-Real-IP", "203.0.113.8"}}, "192.0.2.9"},
  };
  const std::vector<std::string> proxies = {"127.0.0.1", "::1"};
  for (const Case& c : cases) {
    boost::beast::http::fields request;
    std::string shown = c.peer;
    for (const auto& [name, value] : c.fields) {
      // insert adds a second field of the same name where set would replace the first, and one
      // case needs both X-Forwarded-For fields.
      request.insert(name, value);
      shown += std::string(" ") + name + ": " + value;
    }
    EXPECT_EQ(ClientAddress(c.peer, request, proxies), c.client) << shown;
  }
}

TEST(ServerGate, TheHostsServedByDefaultAreTheListenAddressAndOnLoopbackLocalhost) {
  EXPECT_EQ(DefaultHosts("127.0.0.1", 8080),
            (std::vector<std::string>{"127.0.0.1:8080", "localhost:8080"}));
  EXPECT_EQ(DefaultHosts("::1", 8080), (std::vector<std::string>{"[::1]:8080", "localhost:8080"}));
  // Browsers leave the port out of Host when it is the default 80, so the bare address is served
  // as well. Being no loopback address, it brings no localhost along.
  EXPECT_EQ(DefaultHosts("192.0.2.4", 80), (std::vector<std::string>{"192.0.2.4:80", "192.0.2.4"}));
  // Listening on every address: the machine's own addresses, loopback among them.
  for (const char* every : {"0.0.0.0", "::"}) {
    const auto hosts = DefaultHosts(every, 8080);
    for (const char* host : {"127.0.0.1:8080", "localhost:8080"}) {
      EXPECT_TRUE(HostAllowed(host, hosts)) << every << " " << host;
    }
    EXPECT_FALSE(HostAllowed("evil.example:8080", hosts)) << every;
    // The wildcard is an address to listen on and no name for the machine, so it is refused as a
    // Host.
    EXPECT_FALSE(HostAllowed("0.0.0.0:8080", hosts)) << every;
  }
  const auto hosts = DefaultHosts("127.0.0.1", 8080);
  // Host names are compared without regard to case.
  for (const char* host : {"127.0.0.1:8080", "LOCALHOST:8080"}) {
    EXPECT_TRUE(HostAllowed(host, hosts)) << host;
  }
  // Otherwise the whole value must match: a missing or different port, a longer name that merely
  // begins with an allowed one, and a trailing blank are all refused.
  for (const char* host : {"", "127.0.0.1", "localhost", "127.0.0.1:8081", "evil.example:8080",
                           "localhost:8080.evil.example", "127.0.0.1:8080 "}) {
    EXPECT_FALSE(HostAllowed(host, hosts)) << host;
  }
}

TEST(StaticFiles, TypesOfThePagesFiles) {
  EXPECT_EQ(StaticFiles::TypeOf("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(StaticFiles::TypeOf("service-worker.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(StaticFiles::TypeOf("kegelrace.wasm"), "application/wasm");
  EXPECT_EQ(StaticFiles::TypeOf("manifest.webmanifest"), "application/manifest+json");
  // This .json name gets the manifest type and not the general JSON one.
  EXPECT_EQ(StaticFiles::TypeOf("manifest.json"), "application/manifest+json");
  // A name without an extension falls back to plain bytes.
  EXPECT_EQ(StaticFiles::TypeOf("MUZIEK"), "application/octet-stream");
}

}  // namespace
}  // namespace kegel

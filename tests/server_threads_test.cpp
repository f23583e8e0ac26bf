// Whole rooms of the game server on the loopback address: pages at their own
// seats play the game through the server, a spectator watches, and the
// room's recording replays headless to the same end.  The suite runs the
// server's threads for real, so the ThreadSanitizer build runs it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "hostkit/replay/recording.h"
#include "tests/support/room_client.h"
#include "tests/support/room_table.h"
#include "tests/support/server_fixture.h"

namespace kegel::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Fast and repeatable: the rooms' games run as fast as the server lets them,
// from a fixed time of day, and the pages may send keys as fast as the game
// asks for them.
const std::vector<std::string> kFast = {"speed=1000", "clock=45296", "message-rate=2000"};

// Whether two pages saw the same screen at each question both saw since they
// joined (the question a page is told as it joins may be one that is just
// being replaced).
int ScreensApart(const RoomClient& a, const RoomClient& b) {
  const auto& x = a.screenAtQuestion;
  const auto& y = b.screenAtQuestion;
  int apart = 0;
  for (std::size_t i = 1; i < std::min(x.size(), y.size()); ++i) {
    if (x[x.size() - i] != y[y.size() - i]) ++apart;
  }
  return apart;
}

bool Shows(const RoomClient& page, const std::string& text) {
  return page.haveFrame && FrameText(page.frame).find(text) != std::string::npos;
}

bool SameScreen(const RoomClient& a, const RoomClient& b) {
  return a.haveFrame && b.haveFrame && ScreenDigest(a.frame) == ScreenDigest(b.frame);
}

std::string Join(const std::string& code, const std::string& extra = "") {
  return "room=" + code + extra;
}

struct Pages {
  explicit Pages(int count) {
    for (int i = 0; i < count; ++i) pages.push_back(std::make_unique<RoomClient>(io));
  }
  RoomClient& operator[](std::size_t i) { return *pages[i]; }
  boost::asio::io_context io;
  std::vector<std::unique_ptr<RoomClient>> pages;
};

TEST(ServerThreads, FourPagesPlayASeededGameToItsWinAndTheRecordingReplaysToItsEnd) {
  TestServer server(kFast);
  const std::string code = server.NewRoom();
  Pages pages(5);
  for (int seat = 1; seat <= 4; ++seat) {
    ASSERT_TRUE(pages[seat - 1].Enter("127.0.0.1", server.Port(), Join(code)))
        << pages[seat - 1].problem;
  }
  RoomClient& spectator = pages[4];
  ASSERT_TRUE(spectator.Enter("127.0.0.1", server.Port(), Join(code, "&watch=1")));
  ASSERT_TRUE(RunUntil(
      pages.io, [&] { return spectator.seat == 0 && pages[3].seat == 4; }, seconds(5)));
  for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(pages[seat - 1].seat, seat);

  RoomTable table(pages.io, {&pages[0], &pages[1], &pages[2], &pages[3]}, 4);
  std::size_t tries = 0;
  std::size_t seatQuestions = 0;
  const auto refusals = [&] {
    std::size_t refused = 0;
    for (auto& page : pages.pages) {
      for (const std::string& line : page->said) refused += line.rfind("1 refused ", 0) == 0;
    }
    return refused;
  };
  table.beforeAnswer = [&](const AskedLine& asked) {
    // A spectator's key and another seat's key change nothing: both are
    // refused before the seat that is asked answers.
    const bool seatAsked = asked.kind == "throw" || asked.kind == "pawn" || asked.kind == "six";
    if (!seatAsked || seatQuestions++ % 5 != 0) return;
    spectator.Key("space");
    const int other = asked.seat % 4 + 1;
    pages[other - 1].Key(asked.kind == "throw" ? "space" : "1");
    tries += 2;
    RunUntil(
        pages.io, [&] { return refusals() == tries; }, seconds(5));
  };
  ASSERT_TRUE(
      table.PlayUntil([&] { return ParseAsked(pages[0].question).kind == "again"; }, seconds(60)))
      <<
      [&] {
        std::string state;
        for (auto& page : pages.pages) {
          state += std::to_string(page->questions) + " " + page->question +
                   (page->Open() ? " open " : " closed ") +
                   (page->said.empty() ? "-" : page->said.back()) + " | ";
        }
        return state;
      }()
      << FrameText(pages[0].frame);
  RunUntil(
      pages.io, [] { return false; }, milliseconds(50));
  EXPECT_TRUE(Shows(pages[0], "JE HEBT GEWONNEN!!!")) << FrameText(pages[0].frame);
  // Everyone saw the same screen at every question.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(ScreensApart(pages[0], pages[i]), 0) << i;
  EXPECT_GT(spectator.screenAtQuestion.size(), 500u);
  for (auto& page : pages.pages) EXPECT_FALSE(page->badMessage);
  EXPECT_EQ(refusals(), tries);
  EXPECT_GT(tries, 100u);
  // Play again: no; the exit page; its key ends the program.
  ASSERT_TRUE(
      table.PlayUntil([&] { return ParseAsked(pages[0].question).kind == "exit"; }, seconds(60)));
  pages[0].Key("space");
  const auto recording = server.Rooms() / code / "recording";
  ASSERT_TRUE(RunUntil(
      pages.io, [&] { return RecordingEnded(recording); }, seconds(30)));
  const auto read = ReadRecording(recording);
  ASSERT_TRUE(read);
  // The last screen reaches every page.
  RunUntil(
      pages.io,
      [&] {
        for (int i = 0; i < 5; ++i) {
          if (ScreenDigest(pages[i].frame) != read->end->screen) return false;
        }
        return true;
      },
      seconds(10));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ScreenDigest(pages[i].frame), read->end->screen) << i;
  EXPECT_EQ(ReplayProblems(recording), "");
  // Every event came once, in order.
  for (std::size_t i = 0; i < spectator.events.size(); ++i) {
    EXPECT_EQ(std::stoull(spectator.events[i]), i + 1);
  }
}

TEST(ServerThreads, ADroppedPageComesBackToItsSeatAndAfterTheHoldTheComputerPlaysIt) {
  std::vector<std::string> settings = kFast;
  settings.push_back("hold=2");
  TestServer server(settings);
  const std::string code = server.NewRoom();
  Pages pages(4);
  ASSERT_TRUE(pages[0].Enter("127.0.0.1", server.Port(), Join(code)));
  ASSERT_TRUE(pages[1].Enter("127.0.0.1", server.Port(), Join(code)));
  RoomClient& spectator = pages[2];
  ASSERT_TRUE(spectator.Enter("127.0.0.1", server.Port(), Join(code, "&watch=1")));
  RoomTable table(pages.io, {&pages[0], &pages[1], nullptr, nullptr}, 2);
  table.Watch(&spectator);
  ASSERT_TRUE(PlayUntilAsked(table, spectator, "throw", 2, 3));

  // The second seat drops at its throw and comes back with its token.
  const std::string token = pages[1].token;
  ASSERT_FALSE(token.empty());
  const std::uint64_t seen = pages[1].lastEvent;
  pages[1].Cut();
  RoomClient& back = pages[3];
  ASSERT_TRUE(back.Connect("127.0.0.1", server.Port(),
                           Join(code, "&token=" + token + "&since=" + std::to_string(seen))));
  ASSERT_TRUE(RunUntil(
      pages.io, [&] { return back.haveFrame && back.seat == 2; }, seconds(5)));
  EXPECT_TRUE(SameScreen(back, spectator));
  table.SetSeat(2, &back);
  ASSERT_TRUE(PlayUntilAsked(table, spectator, "throw", 1, 2));
  // What it saw before the drop and after it: every event once, in order.
  std::uint64_t expected = seen + 1;
  for (const std::string& event : back.events) EXPECT_EQ(std::stoull(event), expected++);
  EXPECT_TRUE(RunUntil(
      pages.io, [&] { return back.lastEvent == spectator.lastEvent; }, seconds(5)));

  // It drops again and stays away: after the hold the computer plays for it.
  back.Cut();
  table.SetSeat(2, nullptr);
  ASSERT_TRUE(RunUntil(
      pages.io, [&] { return spectator.seats.rfind("person computer", 0) == 0; }, seconds(10)))
      << spectator.seats;
  // The game goes on, the second seat's throws made by the computer.
  const std::size_t before = spectator.events.size();
  const auto computerThrew = [&] {
    for (std::size_t i = before; i < spectator.events.size(); ++i) {
      if (spectator.events[i].find(" throw 2 ") != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(table.PlayUntil(computerThrew, seconds(60)));
}

// Whether `page` was told that `seat` is called `name`.
bool Named(const RoomClient& page, int seat, const std::string& name) {
  const std::string line = "1 name " + std::to_string(seat) + " " + name;
  return std::find(page.said.begin(), page.said.end(), line) != page.said.end();
}

TEST(ServerThreads, ThePlayersNamesReachEveryPageAndOneThatJoinsLater) {
  TestServer server(kFast);
  const std::string code = server.NewRoom();
  Pages pages(3);
  ASSERT_TRUE(pages[0].Enter("127.0.0.1", server.Port(), Join(code)));
  ASSERT_TRUE(pages[1].Enter("127.0.0.1", server.Port(), Join(code)));
  RoomTable table(pages.io, {&pages[0], &pages[1], nullptr, nullptr}, 2);
  ASSERT_TRUE(PlayUntilAsked(table, pages[0], "throw", 1, 1));
  for (int page = 0; page < 2; ++page) {
    EXPECT_TRUE(Named(pages[page], 1, "p1"));
    EXPECT_TRUE(Named(pages[page], 2, "p2"));
  }
  RoomClient& late = pages[2];
  ASSERT_TRUE(late.Enter("127.0.0.1", server.Port(), Join(code, "&watch=1")));
  ASSERT_TRUE(RunUntil(
      pages.io, [&] { return Named(late, 2, "p2"); }, seconds(5)));
  EXPECT_TRUE(Named(late, 1, "p1"));
}

// A name typed with a letter of code page 437 beyond ASCII travels in UTF-8,
// as every text message must: a page that reads it keeps its connection.
TEST(ServerThreads, ANameWithALetterBeyondAsciiReachesThePagesInUtf8) {
  TestServer server(kFast);
  const std::string code = server.NewRoom();
  Pages pages(2);
  ASSERT_TRUE(pages[0].Enter("127.0.0.1", server.Port(), Join(code)));
  ASSERT_TRUE(pages[1].Enter("127.0.0.1", server.Port(), Join(code)));
  RoomTable table(pages.io, {&pages[0], &pages[1], nullptr, nullptr}, 2);
  ASSERT_TRUE(PlayUntilAsked(table, pages[0], "name", 1, 1));
  // Zoë: the ë is 137 in code page 437.
  for (const char* key : {"Z", "o", "code:137", "enter"}) pages[0].Key(key);
  ASSERT_TRUE(PlayUntilAsked(table, pages[0], "throw", 1, 1));
  for (int page = 0; page < 2; ++page) {
    EXPECT_TRUE(Named(pages[page], 1, "Zo\xc3\xab")) << page;
    EXPECT_TRUE(pages[page].Open()) << pages[page].problem;
  }
}

TEST(ServerThreads, AStoppedServerRestoresItsRoomAndThePagesPlayOnToTheSameEnd) {
  const auto folder = [] {
    TestServer probe;
    return probe.Folder();
  }();
  std::string code;
  std::string tokens[2];
  std::uint64_t screen = 0;
  {
    TestServer server(kFast, folder);
    code = server.NewRoom();
    Pages pages(2);
    ASSERT_TRUE(pages[0].Enter("127.0.0.1", server.Port(), Join(code)));
    ASSERT_TRUE(pages[1].Enter("127.0.0.1", server.Port(), Join(code)));
    RoomTable table(pages.io, {&pages[0], &pages[1], nullptr, nullptr}, 2);
    ASSERT_TRUE(PlayUntilAsked(table, pages[0], "throw", 2, 4));
    RunUntil(
        pages.io, [] { return false; }, milliseconds(50));
    screen = ScreenDigest(pages[0].frame);
    tokens[0] = pages[0].token;
    tokens[1] = pages[1].token;
  }
  TestServer server(kFast, folder);
  Pages pages(2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(pages[i].Connect("127.0.0.1", server.Port(), Join(code, "&token=" + tokens[i])));
  }
  ASSERT_TRUE(RunUntil(
      pages.io, [&] { return pages[0].haveFrame && pages[1].haveFrame; }, seconds(30)));
  EXPECT_EQ(ScreenDigest(pages[0].frame), screen);
  EXPECT_EQ(pages[1].seat, 2);
  RoomTable table(pages.io, {&pages[0], &pages[1], nullptr, nullptr}, 2);
  ASSERT_TRUE(
      table.PlayUntil([&] { return ParseAsked(pages[0].question).kind == "exit"; }, seconds(120)))
      << pages[0].question << " / " << pages[1].question << " / "
      << (pages[0].said.empty() ? "" : pages[0].said.back()) << " / "
      << (pages[1].said.empty() ? "" : pages[1].said.back()) << "\n"
      << FrameText(pages[0].frame);
  pages[0].Key("space");
  const auto recording = folder / "rooms" / code / "recording";
  ASSERT_TRUE(RunUntil(
      pages.io, [&] { return RecordingEnded(recording); }, seconds(30)));
  EXPECT_EQ(ReplayProblems(recording), "");
}

}  // namespace
}  // namespace kegel::testing

// A room's life on the loopback address: whoever leaves, the table's
// questions are answered and the game comes to its end; the end is said to
// every page; a room nobody entered does not stay for long.  The suite runs
// the server's threads for real, so the ThreadSanitizer build runs it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <thread>

#include "hostkit/replay/recording.h"
#include "tests/support/room_client.h"
#include "tests/support/room_table.h"
#include "tests/support/server_fixture.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Fast and repeatable games; a seat whose person has gone is the computer's
// after a second.
const std::vector<std::string> kFast = {"speed=1000", "clock=45296", "message-rate=2000", "hold=1"};

bool Said(const RoomClient& page, const std::string& line) {
  return std::find(page.said.begin(), page.said.end(), line) != page.said.end();
}

std::string Kind(const RoomClient& page) {
  return ParseAsked(page.question).kind;
}

// Two people at the first two seats of a new room and a spectator.
struct TwoAndAWatcher {
  explicit TwoAndAWatcher(TestServer& server) : code(server.NewRoom()), port(server.Port()) {
    EXPECT_TRUE(first.Enter("127.0.0.1", port, "room=" + code)) << first.problem;
    EXPECT_TRUE(second.Enter("127.0.0.1", port, "room=" + code)) << second.problem;
    EXPECT_TRUE(spectator.Enter("127.0.0.1", port, "room=" + code + "&watch=1"));
    table.Watch(&spectator);
  }
  RoomClient& Seat(int seat) { return seat == 1 ? first : second; }
  std::string State() {
    return spectator.question + " / seats " + spectator.seats + " / " +
           (spectator.said.empty() ? "-" : spectator.said.back()) + "\n" +
           FrameText(spectator.frame);
  }

  const std::string code;
  const unsigned short port;
  boost::asio::io_context io;
  RoomClient first{io};
  RoomClient second{io};
  RoomClient spectator{io};
  RoomTable table{io, {&first, &second, nullptr, nullptr}, 2};
};

TEST(RoomLifeThreads, WhoeverLeavesAtATableQuestionTheGameStillReachesItsEnd) {
  struct Case {
    const char* what;
    std::string kind;
    std::vector<int> leaving;
  };
  const Case cases[] = {
      {"the first seat at play again", "again", {1}},
      {"the first seat at the opening", "opening", {1}},
      {"both at the title", "title", {1, 2}},
      {"both at the count", "count", {1, 2}},
      {"both at the quit question", "quit", {2, 1}},
      {"both at play again", "again", {1, 2}},
      {"the first seat at the exit page, then the second", "exit", {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestServer server(kFast);
    TwoAndAWatcher room(server);
    ASSERT_FALSE(::testing::Test::HasFailure());
    if (c.kind == "quit") {
      ASSERT_TRUE(PlayUntilAsked(room.table, room.spectator, "throw", 1));
      room.first.Key("f10");
    }
    ASSERT_TRUE(room.table.PlayUntil([&] { return Kind(room.spectator) == c.kind; }, seconds(120)))
        << room.State();
    for (int seat : c.leaving) {
      room.Seat(seat).Cut();
      room.table.SetSeat(seat, nullptr);
      ASSERT_TRUE(RunUntil(
          room.io, [&] { return SeatWord(room.spectator.seats, seat) != "person"; }, seconds(10)))
          << room.State();
    }
    // Someone answers every question of the table: the person left, else
    // the computer.
    ASSERT_TRUE(room.table.PlayUntil([&] { return Said(room.spectator, "1 ended"); }, seconds(120)))
        << room.State();
    const auto recording = ReadRecording(server.Rooms() / room.code / "recording");
    ASSERT_TRUE(recording && recording->end);
    EXPECT_EQ(ScreenDigest(room.spectator.frame), recording->end->screen);
    // The computer's answers are in the recording like everyone's keys.
    EXPECT_EQ(ReplayProblems(server.Rooms() / room.code / "recording"), "");
    if (c.leaving.size() == 1) {
      ASSERT_TRUE(RunUntil(
          room.io, [&] { return Said(room.second, "1 ended"); }, seconds(10)));
      EXPECT_EQ(ScreenDigest(room.second.frame), recording->end->screen);
    }
  }
}

TEST(RoomLifeThreads, AnEndedRoomSaysSoToEveryPageAndTakesNoMoreKeys) {
  TestServer server(kFast);
  TwoAndAWatcher room(server);
  ASSERT_FALSE(HasFailure());
  // The first seat stops at its first throw: the exit page, whose key ends
  // the program.
  ASSERT_TRUE(PlayUntilAsked(room.table, room.spectator, "throw", 1));
  room.first.Key("f10");
  ASSERT_TRUE(RunUntil(
      room.io, [&] { return Kind(room.spectator) == "quit"; }, seconds(10)));
  room.first.Key("j");
  ASSERT_TRUE(RunUntil(
      room.io, [&] { return Kind(room.spectator) == "exit"; }, seconds(10)));
  room.first.Key("space");
  RoomClient* pages[] = {&room.first, &room.second, &room.spectator};
  ASSERT_TRUE(RunUntil(
      room.io,
      [&] {
        return std::all_of(std::begin(pages), std::end(pages),
                           [](RoomClient* page) { return Said(*page, "1 ended"); });
      },
      seconds(30)))
      << room.State();
  const auto recording = ReadRecording(server.Rooms() / room.code / "recording");
  ASSERT_TRUE(recording && recording->end);
  for (RoomClient* page : pages) {
    EXPECT_EQ(ScreenDigest(page->frame), recording->end->screen);
    EXPECT_EQ(page->said.back(), "1 ended");
  }

  // A page that joins the ended room gets the last screen and the events,
  // and is told of the end instead of a question.
  RoomClient late(room.io);
  ASSERT_TRUE(late.Enter("127.0.0.1", room.port, "room=" + room.code));
  ASSERT_TRUE(RunUntil(
      room.io, [&] { return Said(late, "1 ended"); }, seconds(10)));
  EXPECT_TRUE(late.haveFrame);
  EXPECT_EQ(ScreenDigest(late.frame), recording->end->screen);
  EXPECT_EQ(late.events, room.spectator.events);
  EXPECT_EQ(late.questions, 0u);

  // Keys and seats for the computer come to nothing now.
  room.first.Key("space");
  late.Key("j");
  room.first.Send("1 computer 4");
  EXPECT_TRUE(RunUntil(
      room.io,
      [&] {
        return Said(room.first, "1 refused wait 0") && Said(late, "1 refused wait 0") &&
               Said(room.first, "1 refused computer 4");
      },
      seconds(10)))
      << room.first.said.back() << " / " << late.said.back();
  EXPECT_EQ(SeatWord(room.spectator.seats, 4), "free");
}

// The line that starts with `head` the page was told last, or "".
std::string LastSaid(const RoomClient& page, const std::string& head) {
  for (auto line = page.said.rbegin(); line != page.said.rend(); ++line) {
    if (line->rfind(head, 0) == 0) return *line;
  }
  return "";
}

TEST(RoomLifeThreads, PlayingAgainTakesEveryPageToANewGameWithThePeopleInTheirSeats) {
  TestServer server(kFast);
  TwoAndAWatcher room(server);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(PlayUntilAsked(room.table, room.spectator, "throw", 1));
  room.first.Send("1 again");
  ASSERT_TRUE(RunUntil(
      room.io, [&] { return Said(room.first, "1 refused again 1"); }, seconds(10)));
  room.first.Key("f10");
  ASSERT_TRUE(RunUntil(
      room.io, [&] { return Kind(room.spectator) == "quit"; }, seconds(10)));
  room.first.Key("j");
  ASSERT_TRUE(RunUntil(
      room.io, [&] { return Kind(room.spectator) == "exit"; }, seconds(10)));
  room.first.Key("space");
  ASSERT_TRUE(RunUntil(
      room.io, [&] { return Said(room.spectator, "1 ended"); }, seconds(30)))
      << room.State();

  // A spectator does not decide it; both people asking make one new game.
  room.spectator.Send("1 again");
  room.second.Send("1 again");
  room.first.Send("1 again");
  RoomClient* pages[] = {&room.first, &room.second, &room.spectator};
  ASSERT_TRUE(RunUntil(
      room.io,
      [&] {
        return Said(room.spectator, "1 refused again 0") &&
               std::all_of(std::begin(pages), std::end(pages),
                           [](RoomClient* page) { return !LastSaid(*page, "1 again ").empty(); });
      },
      seconds(10)));
  const std::string next = LastSaid(room.first, "1 again ").substr(8);
  EXPECT_NE(next, room.code);
  for (RoomClient* page : pages) EXPECT_EQ(LastSaid(*page, "1 again "), "1 again " + next);
  EXPECT_EQ(ReplayProblems(server.Rooms() / room.code / "recording"), "");

  // The people come back to their own seats there, and the room's short
  // code leads there now.
  RoomClient first(room.io);
  RoomClient second(room.io);
  ASSERT_TRUE(first.Enter("127.0.0.1", room.port, "room=" + next + "&token=" + room.first.token));
  ASSERT_TRUE(second.Enter("127.0.0.1", room.port, "room=" + next + "&token=" + room.second.token));
  EXPECT_EQ(first.seat, 1);
  EXPECT_EQ(second.seat, 2);
  ASSERT_TRUE(RunUntil(
      room.io, [&] { return !LastSaid(first, "1 join ").empty(); }, seconds(10)));
  EXPECT_EQ(LastSaid(first, "1 join "), LastSaid(room.first, "1 join "));
  RoomTable table(room.io, {&first, &second, nullptr, nullptr}, 2);
  EXPECT_TRUE(PlayUntilAsked(table, first, "throw", 2));
}

TEST(RoomLifeThreads, PlayingAgainLeavesTheOldRoomsLeadingToTheNewestGame) {
  struct Case {
    const char* what;
    int again;  // times the people play again
    bool restart;
  };
  const Case cases[] = {
      {"played again once", 1, false},
      {"played again twice", 2, false},
      {"played again twice, then the server restarted", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = MakeTemporaryDirectory();
    auto server = std::make_unique<TestServer>(kFast, folder);
    boost::asio::io_context io;
    std::vector<std::string> rooms = {server->NewRoom()};
    std::array<std::string, 2> tokens;
    for (int game = 0; game < c.again; ++game) {
      rooms.push_back(PlayToTheEndAndAgain(io, server->Port(), rooms.back(), tokens));
      ASSERT_FALSE(rooms.back().empty()) << "game " << game + 1;
    }
    if (c.restart) {
      server.reset();
      server = std::make_unique<TestServer>(kFast, folder);
    }
    const std::string& newest = rooms.back();
    for (std::size_t old = 0; old + 1 < rooms.size(); ++old) {
      SCOPED_TRACE("room " + std::to_string(old + 1));
      // A person coming back with the seat's token, and one who never had a
      // seat there, who only watches the old room.
      for (const std::string& token : {tokens[1], std::string()}) {
        RoomClient page(io);
        // What the room had sent when it sent the people on.
        std::optional<std::pair<std::uint64_t, std::size_t>> before;
        page.onMessage = [&] {
          if (!before && !page.said.empty() && page.said.front().rfind("1 again ", 0) == 0) {
            before.emplace(page.screenMessages, page.events.size());
          }
        };
        const std::string query = token.empty() ? "" : "&token=" + token;
        ASSERT_TRUE(page.Enter("127.0.0.1", server->Port(), "room=" + rooms[old] + query));
        EXPECT_EQ(page.seat, token.empty() ? 0 : 2);
        // The answer to a ping comes after all the room sends a page that
        // joins.
        page.Send("1 ping");
        ASSERT_TRUE(RunUntil(
            io, [&] { return Said(page, "1 pong"); }, seconds(10)));
        EXPECT_EQ(page.said.front(), "1 again " + newest);
        // The short code went with the people.
        EXPECT_EQ(LastSaid(page, "1 join "), "");
        EXPECT_EQ(before, std::make_optional(std::pair<std::uint64_t, std::size_t>(0, 0)));
      }
    }
    // There the seat waits for its person.
    RoomClient back(io);
    ASSERT_TRUE(back.Enter("127.0.0.1", server->Port(), "room=" + newest + "&token=" + tokens[1]));
    EXPECT_EQ(back.seat, 2);
  }
}

TEST(RoomLifeThreads, OnlyTheTablesPersonGivesSeatsToTheComputer) {
  TestServer server(kFast);
  TwoAndAWatcher room(server);
  ASSERT_FALSE(HasFailure());
  room.second.Send("1 computer 3");
  ASSERT_TRUE(RunUntil(
      room.io, [&] { return Said(room.second, "1 refused computer 3"); }, seconds(10)));
  // The first seat's person leaves: the second's is the table's now.
  room.first.Cut();
  ASSERT_TRUE(RunUntil(
      room.io, [&] { return SeatWord(room.spectator.seats, 1) != "person"; }, seconds(10)));
  room.second.Send("1 computer 3");
  EXPECT_TRUE(RunUntil(
      room.io, [&] { return SeatWord(room.spectator.seats, 3) == "computer"; }, seconds(10)))
      << room.State();
}

// Whether `done` holds within `limit`, looked at every 10 ms.
bool Within(seconds limit, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

TEST(RoomLifeThreads, ARoomNobodyEnteredClosesSoonAndOneAPersonLeftWaitsForIdle) {
  TestServer server({"unjoined=1", "idle=3600"});
  const std::string left = server.NewRoom();
  {
    boost::asio::io_context io;
    RoomClient page(io);
    ASSERT_TRUE(page.Enter("127.0.0.1", server.Port(), "room=" + left));
    page.Cut();
  }
  ASSERT_TRUE(Within(seconds(10), [&] {
    const auto room = server.Get().FindRoom(left, "test").room;
    return room && room->Connections() == 0;
  }));
  // Made after the other room was left: were the other's time `unjoined`
  // too, it would close first.
  const std::string unjoined = server.NewRoom();
  // The room leaves the server's list first and its folder once its thread
  // has stopped writing to it.
  EXPECT_TRUE(Within(seconds(30), [&] {
    return server.Get().RoomCount() == 1 && !std::filesystem::exists(server.Rooms() / unjoined);
  }));
  EXPECT_NE(server.Get().FindRoom(left, "test").room, nullptr);
}

}  // namespace
}  // namespace kegel::testing

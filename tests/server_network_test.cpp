// The game server as the network treats it: a slow network that cuts
// connections mid-turn, a network that goes silent, a server killed with
// SIGKILL and started again, and two servers behind nginx with the rooms
// routed by their codes.  All of it on the loopback address.
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <cstring>
#include <fstream>
#include <thread>

#include "hostkit/replay/recording.h"
#include "tests/support/delay_proxy.h"
#include "tests/support/nginx_process.h"
#include "tests/support/room_client.h"
#include "tests/support/room_table.h"
#include "tests/support/server_fixture.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The restart test hands the same list to both server processes, so the game goes on under the
// settings it began with.
const std::vector<std::string> kFast = {"speed=1000", "clock=45296", "message-rate=2000"};

// Two seats of a room at `port`, their pages in `io`; they ask for the Host
// `name` (empty: the address and port they connect to).
struct TwoSeats {
  TwoSeats(boost::asio::io_context& context, unsigned short at, const std::string& room,
           const std::string& name = "")
      : io(context), port(at), code(room), host(name) {
    for (int i = 0; i < 2; ++i) Join(i, "");
  }
  void Join(int i, const std::string& extra) {
    pages[i] = std::make_unique<RoomClient>(io);
    if (!host.empty()) pages[i]->headers = {{"Host", host}};
    ASSERT_TRUE(pages[i]->Enter("127.0.0.1", port, "room=" + code + extra)) << pages[i]->problem;
  }
  // Joins again with the seat's token and the last event seen.
  void Rejoin(int i) {
    const std::string token = pages[i]->token;
    const std::uint64_t seen = pages[i]->lastEvent;
    std::vector<std::string> events = pages[i]->events;
    Join(i, "&token=" + token + "&since=" + std::to_string(seen));
    pages[i]->token = token;
    pages[i]->events = std::move(events);
  }
  boost::asio::io_context& io;
  unsigned short port;
  std::string code;
  std::string host;
  std::unique_ptr<RoomClient> pages[2];
};

// Every event once, in order, numbered from 1.
void ExpectEveryEventOnce(const RoomClient& page) {
  // An event's text begins with its number, and stoull stops at the first character that is not a
  // digit. With events 1, 2 and 4, the check fails at index 2, where 3 is due. An empty list
  // passes.
  for (std::size_t i = 0; i < page.events.size(); ++i) {
    ASSERT_EQ(std::stoull(page.events[i]), i + 1) << page.events[i];
  }
}

TEST(ServerNetwork, ThroughASlowNetworkThatCutsConnectionsMidTurnPagesComeBackMissingNothing) {
  // The pages know the server by a name, which the network in between
  // leaves as it is.
  std::vector<std::string> settings = kFast;
  settings.push_back("hosts=kegel.test");
  TestServer server(settings);
  DelayProxy proxy(server.Port());
  const std::string code = server.NewRoom();
  boost::asio::io_context io;
  TwoSeats seats(io, proxy.Port(), code, "kegel.test");
  const auto table = [&] {
    return RoomTable(io, {seats.pages[0].get(), seats.pages[1].get(), nullptr, nullptr}, 2);
  };
  for (int cut = 0; cut < 3; ++cut) {
    auto players = table();
    ASSERT_TRUE(PlayUntilAsked(players, *seats.pages[0], "throw", 2, 2));
    // Every connection goes in the middle of the second seat's turn.
    proxy.CutAll();
    ASSERT_TRUE(RunUntil(
        io, [&] { return !seats.pages[0]->Open() && !seats.pages[1]->Open(); }, seconds(5)));
    for (int i = 0; i < 2; ++i) seats.Rejoin(i);
    ASSERT_TRUE(RunUntil(
        io,
        [&] {
          return seats.pages[0]->haveFrame && seats.pages[1]->haveFrame &&
                 seats.pages[1]->seat == 2 &&
                 ScreenDigest(seats.pages[0]->frame) == ScreenDigest(seats.pages[1]->frame);
        },
        seconds(10)));
  }
  auto players = table();
  ASSERT_TRUE(PlayUntilAsked(players, *seats.pages[0], "throw", 1, 2));
  RunUntil(
      io, [] { return false; }, milliseconds(300));
  for (const auto& page : seats.pages) {
    ExpectEveryEventOnce(*page);
    EXPECT_FALSE(page->badMessage);
  }
  EXPECT_EQ(seats.pages[0]->lastEvent, seats.pages[1]->lastEvent);
}

// Brings the loopback device of this network namespace up or down; false
// when it cannot.
bool SetLoopback(bool up) {
  // No data goes through this socket: the interface ioctls just need some socket as their handle.
  const int handle = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (handle < 0) return false;
  ifreq request{};
  // The request starts zeroed and at most IFNAMSIZ - 1 characters are copied, so the name stays
  // null-terminated.
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  // The present flags are read first, so that writing them back changes IFF_UP and leaves the
  // others as they were.
  bool done = ::ioctl(handle, SIOCGIFFLAGS, &request) == 0;
  if (done) {
    request.ifr_flags =
        static_cast<short>(up ? request.ifr_flags | IFF_UP : request.ifr_flags & ~IFF_UP);
    done = ::ioctl(handle, SIOCSIFFLAGS, &request) == 0;
  }
  ::close(handle);
  return done;
}

// What the child of the silent network test found.
enum SilentNetwork {
  kHeld = 0,
  kNoSetup = 1,
  kStillConnected = 2,
  kNotAway = 3,
  kNoNamespace = 77
};

// A page joins, then its network goes silent: nothing arrives any more and
// nothing says so (the loopback device of a network namespace of its own goes
// down).  The server must find that out by itself, end the connection and
// hold the seat.
int PageWhoseNetworkGoesSilent() {
  if (::unshare(CLONE_NEWNET) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
    return kNoNamespace;
  }
  if (!SetLoopback(true)) return kNoNamespace;
  TestServer server({"timeout=2", "hold=600"});
  const std::string code = server.NewRoom();
  boost::asio::io_context io;
  RoomClient page(io);
  if (!page.Connect("127.0.0.1", server.Port(), "room=" + code) ||
      !RunUntil(
          io, [&] { return page.seat == 1 && !page.seats.empty(); }, milliseconds(10000))) {
    return kNoSetup;
  }
  const auto room = server.Get().FindRoom(code, "test").room;
  if (!room || !SetLoopback(false)) return kNoSetup;
  const auto end = std::chrono::steady_clock::now() + seconds(20);
  while (room->Connections() > 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(50));
  }
  const bool dropped = room->Connections() == 0;
  SetLoopback(true);
  if (!dropped) return kStillConnected;
  RoomClient watcher(io);
  if (!watcher.Connect("127.0.0.1", server.Port(), "room=" + code + "&watch=1") ||
      !RunUntil(
          io, [&] { return !watcher.seats.empty(); }, milliseconds(10000))) {
    return kNoSetup;
  }
  return watcher.seats.rfind("away ", 0) == 0 ? kHeld : kNotAway;
}

TEST(ServerNetwork, APageWhoseNetworkGoesSilentLosesItsConnectionInTheTimeoutAndItsSeatIsHeld) {
  // In a child process, single-threaded at its start, so that it may have a
  // network namespace of its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit leaves without the exit handlers and buffered output copied from the parent, and keeps
  // the child from running on through the remaining tests.
  if (child == 0) ::_exit(PageWhoseNetworkGoesSilent());
  int status = 0;
  // Longer than the child's own waits, which come to 10 + 20 + 10 = 40 seconds, so a slow child
  // can still report what it found.
  const auto end = std::chrono::steady_clock::now() + seconds(60);
  // With WNOHANG, waitpid returns 0 as long as the child is running, which lets the loop watch the
  // deadline too.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "the child did not end";
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  // A child that died of a signal has no exit status to read, so a crash fails here.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no network namespace of its own here";
  EXPECT_NE(WEXITSTATUS(status), kNoSetup) << "the page could not join, or the room was not found";
  EXPECT_NE(WEXITSTATUS(status), kStillConnected) << "the server kept the silent connection";
  EXPECT_NE(WEXITSTATUS(status), kNotAway) << "the seat was not held";
  EXPECT_EQ(WEXITSTATUS(status), kHeld);
}

TEST(ServerNetwork, AServerKilledMidGameAndStartedAgainPlaysOnToTheEndOfItsReplay) {
  const auto folder = MakeTemporaryDirectory();
  std::filesystem::create_directories(folder / "page");
  std::ofstream(folder / "page/index.html") << "<!doctype html>\n";
  std::string code;
  std::string tokens[2];
  std::uint64_t screen = 0;
  {
    ServerProcess first(folder / "rooms", folder / "page", kFast);
    boost::asio::io_context io;
    code = NewRoomOverHttp(first.Port());
    ASSERT_FALSE(code.empty());
    TwoSeats seats(io, first.Port(), code);
    RoomTable table(io, {seats.pages[0].get(), seats.pages[1].get(), nullptr, nullptr}, 2);
    ASSERT_TRUE(PlayUntilAsked(table, *seats.pages[0], "throw", 1, 5));
    RunUntil(
        io, [] { return false; }, milliseconds(100));
    screen = ScreenDigest(seats.pages[0]->frame);
    tokens[0] = seats.pages[0]->token;
    tokens[1] = seats.pages[1]->token;
    first.Kill();
  }
  ServerProcess second(folder / "rooms", folder / "page", kFast);
  boost::asio::io_context io;
  RoomClient pages[2]{RoomClient(io), RoomClient(io)};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(
        pages[i].Connect("127.0.0.1", second.Port(), "room=" + code + "&token=" + tokens[i]));
  }
  ASSERT_TRUE(RunUntil(
      io, [&] { return pages[0].haveFrame && pages[1].haveFrame; }, seconds(30)));
  EXPECT_EQ(ScreenDigest(pages[0].frame), screen);
  RoomTable table(io, {&pages[0], &pages[1], nullptr, nullptr}, 2);
  ASSERT_TRUE(
      table.PlayUntil([&] { return ParseAsked(pages[0].question).kind == "exit"; }, seconds(240)));
  pages[0].Key("space");
  const auto recording = folder / "rooms" / code / "recording";
  ASSERT_TRUE(RunUntil(
      io, [&] { return RecordingEnded(recording); }, seconds(30)));
  EXPECT_EQ(ReplayProblems(recording), "");
}

}  // namespace
}  // namespace kegel::testing

namespace kegel::testing {
namespace {

// As the README sets nginx up without TLS in front of servers a and b: a room
// goes to the server its code starts with, a new room to either.
NginxRoutes ByCodePrefix(unsigned short a, unsigned short b) {
  NginxRoutes routes;
  routes.http = R"(  split_clients "${remote_port}${msec}" $kegel_new { 50% kegel_a; * kegel_b; }
  map $arg_room $kegel_backend { new $kegel_new; ~^a kegel_a; ~^b kegel_b; default kegel_a; }
)";
  routes.http += "  upstream kegel_a { server 127.0.0.1:" + std::to_string(a) + "; }\n";
  routes.http += "  upstream kegel_b { server 127.0.0.1:" + std::to_string(b) + "; }\n";
  routes.target = "http://$kegel_backend";
  return routes;
}

TEST(ServerNetwork, TwoServersBehindNginxEachPlayARoomRoutedByItsCode) {
  if (!std::filesystem::exists("/usr/sbin/nginx")) GTEST_SKIP() << "no nginx (install-deps.sh)";
  const auto folder = MakeTemporaryDirectory();
  std::filesystem::create_directories(folder / "page");
  std::ofstream(folder / "page/index.html") << "<!doctype html>\n";
  std::vector<std::string> a = kFast, b = kFast;
  for (auto* settings : {&a, &b}) {
    settings->insert(settings->end(),
                     {"new-room-rate=100", "hosts=127.0.0.1", "trusted-proxies=127.0.0.1"});
  }
  a.push_back("code-prefix=a");
  b.push_back("code-prefix=b");
  ServerProcess first(folder / "rooms-a", folder / "page", a);
  ServerProcess second(folder / "rooms-b", folder / "page", b);
  NginxProcess nginx(folder / "nginx", ByCodePrefix(first.Port(), second.Port()));
  ASSERT_TRUE(nginx.Started());
  // nginx is up once it answers.
  std::string code;
  for (int tries = 0; tries < 100 && code.empty(); ++tries) {
    std::this_thread::sleep_for(milliseconds(50));
    try {
      code = NewRoomOverHttp(nginx.Port());
    } catch (...) {
      code.clear();
    }
  }
  ASSERT_FALSE(code.empty());
  // New rooms land on both servers.
  std::string codes[2];
  codes[code[0] - 'a'] = code;
  for (int tries = 0; tries < 40 && (codes[0].empty() || codes[1].empty()); ++tries) {
    const std::string next = NewRoomOverHttp(nginx.Port());
    ASSERT_FALSE(next.empty());
    codes[next[0] - 'a'] = next;
  }
  ASSERT_FALSE(codes[0].empty());
  ASSERT_FALSE(codes[1].empty());
  EXPECT_TRUE(std::filesystem::exists(folder / "rooms-a" / codes[0]));
  EXPECT_TRUE(std::filesystem::exists(folder / "rooms-b" / codes[1]));
  for (const std::string& room : codes) {
    SCOPED_TRACE(room);
    boost::asio::io_context io;
    TwoSeats seats(io, nginx.Port(), room);
    RoomTable table(io, {seats.pages[0].get(), seats.pages[1].get(), nullptr, nullptr}, 2);
    ASSERT_TRUE(PlayUntilAsked(table, *seats.pages[0], "throw", 2, 3));
    EXPECT_EQ(seats.pages[1]->seat, 2);
  }
}

}  // namespace
}  // namespace kegel::testing

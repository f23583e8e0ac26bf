// Servers that keep their rooms in a Redis of the test's own, behind nginx
// routing by room code with consistent hashing: a room goes on at another
// server when its own is killed mid-turn, paused past its lease (and its
// late writes are refused) or stopped, and it waits while Redis restarts.
// All of it on the loopback address.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "hostkit/replay/recording.h"
#include "hosts/server/store/redis_store.h"
#include "tests/support/hashing_nginx.h"
#include "tests/support/redis_process.h"
#include "tests/support/room_client.h"
#include "tests/support/room_table.h"
#include "tests/support/server_fixture.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Behind nginx, the servers know the name the pages ask nginx for.
std::vector<std::string> Settings(int lease, bool proxied) {
  std::vector<std::string> settings = {"speed=1000", "clock=45296", "message-rate=2000",
                                       "new-room-rate=100", "lease=" + std::to_string(lease)};
  if (proxied) settings.insert(settings.end(), {"hosts=127.0.0.1", "trusted-proxies=127.0.0.1"});
  return settings;
}

// The addresses Redis listens on for servers that reach it at `hosts`.
std::string Joined(const std::vector<std::string>& hosts) {
  std::string bind = "127.0.0.1";
  for (const std::string& host : hosts) {
    if (bind.find(host) == std::string::npos) bind += " " + host;
  }
  return bind;
}

// Redis and `count` servers that keep their rooms in it.
struct Servers {
  // Server i reaches Redis at `hosts[i]` (by default 127.0.0.1), where it
  // listens too.
  Servers(int count, int lease, bool proxied = false, const std::vector<std::string>& hosts = {})
      : folder(MakeTemporaryDirectory()), redis(folder / "redis", Joined(hosts)) {
    std::filesystem::create_directories(folder / "page");
    std::ofstream(folder / "page/index.html") << "<!doctype html>\n";
    for (int i = 0; i < count; ++i) {
      servers.push_back(std::make_unique<ServerProcess>(
          folder / ("rooms-" + std::to_string(i)), folder / "page", Settings(lease, proxied),
          std::vector<std::string>{
              "--store",
              redis.Url(hosts.empty() ? "127.0.0.1" : hosts[static_cast<std::size_t>(i)])}));
    }
  }
  // The server that plays a room now: the one whose own copy of the
  // recording is as long as the store's (a server that has let the room go
  // keeps a shorter one).
  int PlayedAt(const std::string& code) const {
    const std::size_t stored = Recording(code).size();
    for (std::size_t i = 0; i < servers.size(); ++i) {
      std::ifstream in(folder / ("rooms-" + std::to_string(i)) / code / "recording");
      std::size_t lines = 0;
      for (std::string line; std::getline(in, line);) ++lines;
      if (in.eof() && lines == stored) return static_cast<int>(i);
    }
    return -1;
  }
  std::vector<std::string> Recording(const std::string& code) const {
    return redis.List("kegelrace:{" + code + "}:recording");
  }
  std::filesystem::path folder;
  RedisProcess redis;
  std::vector<std::unique_ptr<ServerProcess>> servers;
};

// The two people of a room, at their pages.
struct Pages {
  // Pages not connected yet.
  Pages(boost::asio::io_context& context, const std::string& room) : io(context), code(room) {
    for (auto& page : pages) page = std::make_unique<RoomClient>(io);
  }
  // People entering the room, trying again (as a page does) while the room
  // moves to the server nginx sends them to.
  Pages(boost::asio::io_context& context, unsigned short port, const std::string& room)
      : Pages(context, room) {
    const auto limit = Clock::now() + seconds(10);
    for (auto& page : pages) {
      while (!page->Enter("127.0.0.1", port, "room=" + code) && Clock::now() < limit) {
        page = std::make_unique<RoomClient>(io);
        RunUntil(
            io, [] { return false; }, milliseconds(100));
      }
      EXPECT_GE(page->seat, 1) << page->problem;
    }
  }
  // Comes back to the room at `port` with the seat's token and the last
  // event seen, as a page does after its connection ended, trying again
  // after each refusal until `limit`; true when both are back with a screen.
  bool ComeBack(unsigned short port, Clock::time_point limit) {
    for (auto& page : pages) {
      const std::string token = page->token;
      const std::uint64_t seen = page->lastEvent;
      std::vector<std::string> events = page->events;
      for (;;) {
        if (Clock::now() > limit) return false;
        auto next = std::make_unique<RoomClient>(io);
        if (next->Connect("127.0.0.1", port,
                          "room=" + code + "&token=" + token + "&since=" + std::to_string(seen)) &&
            RunUntil(
                io, [&] { return next->haveFrame || !next->Open(); }, seconds(10)) &&
            next->haveFrame) {
          next->token = token;
          next->events = std::move(events);
          page = std::move(next);
          break;
        }
        // The room is not played here yet: a pause, as a page makes.
        RunUntil(
            io, [] { return false; }, milliseconds(100));
      }
    }
    return true;
  }
  // Both pages have what the room sent them so far: the same question on
  // the same screen.
  bool Settle() {
    return RunUntil(
        io,
        [&] {
          return pages[0]->haveFrame && pages[1]->question == pages[0]->question &&
                 ScreenDigest(pages[1]->frame) == ScreenDigest(pages[0]->frame);
        },
        seconds(10));
  }
  RoomTable Table() { return RoomTable(io, {pages[0].get(), pages[1].get(), nullptr, nullptr}, 2); }
  bool Closed() const { return !pages[0]->Open() && !pages[1]->Open(); }
  boost::asio::io_context& io;
  std::string code;
  std::unique_ptr<RoomClient> pages[2];
};

std::string NewRoomOnceUp(unsigned short port) {
  for (int tries = 0; tries < 100; ++tries) {
    try {
      const std::string code = NewRoomOverHttp(port);
      if (!code.empty()) return code;
    } catch (...) {
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  return "";
}

// The room code a short code's address at the server on `port` sends the
// browser on to ("" for none).
std::string RoomOfJoinCode(unsigned short port, const std::string& join) {
  boost::asio::ip::tcp::iostream http("127.0.0.1", std::to_string(port));
  http << "GET /?join=" << join << " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  std::string code;
  for (std::string line; std::getline(http, line);) {
    if (line.starts_with("Location: /?room=")) code = line.substr(17, line.find('\r') - 17);
  }
  return code;
}

// The short code the room told a page.
std::string JoinCodeTold(const RoomClient& page) {
  for (const std::string& line : page.said) {
    if (line.starts_with("1 join ")) return line.substr(7);
  }
  return "";
}

#define SKIP_WITHOUT_REDIS()                                                     \
  if (!HaveRedis()) GTEST_SKIP() << "no redis-server (install-deps.sh --tests)"; \
  static_assert(true)

TEST(ServerNetwork, ARoomInRedisGoesOnAtAnotherServerWhenItsOwnIsKilledMidTurnMissingNoKey) {
  SKIP_WITHOUT_REDIS();
  if (!std::filesystem::exists("/usr/sbin/nginx")) GTEST_SKIP() << "no nginx (install-deps.sh)";
  Servers servers(3, 2, true);
  ASSERT_TRUE(servers.redis.Started());
  std::vector<unsigned short> ports;
  for (const auto& server : servers.servers) ports.push_back(server->Port());
  HashingNginx nginx(servers.folder / "nginx", ports);
  ASSERT_TRUE(nginx.Started());
  const std::string code = NewRoomOnceUp(nginx.Port());
  ASSERT_FALSE(code.empty());
  boost::asio::io_context io;
  Pages people(io, nginx.Port(), code);
  {
    auto table = people.Table();
    ASSERT_TRUE(PlayUntilAsked(table, *people.pages[0], "throw", 2, 2));
  }
  const int home = servers.PlayedAt(code);
  ASSERT_GE(home, 0);
  // The room's short code leads to it from every server (nginx sends the
  // short code's address to any of them).
  const std::string join = JoinCodeTold(*people.pages[0]);
  ASSERT_FALSE(join.empty());
  for (const auto& server : servers.servers) EXPECT_EQ(RoomOfJoinCode(server->Port(), join), code);
  // Mid-turn: the second seat is asked to throw.
  ASSERT_TRUE(people.Settle());
  const std::uint64_t screen = ScreenDigest(people.pages[1]->frame);
  const std::string question = people.pages[1]->question;
  const std::size_t lines = servers.Recording(code).size();
  ASSERT_TRUE(servers.servers[static_cast<std::size_t>(home)]->Kill());
  const auto killed = Clock::now();
  ASSERT_TRUE(RunUntil(
      io, [&] { return people.Closed(); }, seconds(10)));
  ASSERT_TRUE(people.ComeBack(nginx.Port(), killed + seconds(10)));
  EXPECT_LT(Clock::now() - killed, seconds(10));
  // Every key a page was told was taken is there: the same screen, the same
  // question, the same recording.
  ASSERT_TRUE(people.Settle());
  EXPECT_EQ(ScreenDigest(people.pages[1]->frame), screen);
  EXPECT_EQ(people.pages[1]->question, question);
  EXPECT_EQ(servers.Recording(code).size(), lines);
  // The room keeps its short code at the server that took it over.
  EXPECT_EQ(JoinCodeTold(*people.pages[0]), join);
  for (std::size_t i = 0; i < servers.servers.size(); ++i) {
    if (static_cast<int>(i) == home) continue;
    EXPECT_EQ(RoomOfJoinCode(servers.servers[i]->Port(), join), code);
  }
  auto table = people.Table();
  ASSERT_TRUE(table.PlayUntil([&] { return ParseAsked(people.pages[0]->question).kind == "exit"; },
                              seconds(240)));
  people.pages[0]->Key("space");
  ASSERT_TRUE(RunUntil(
      io,
      [&] {
        const auto recording = servers.Recording(code);
        return !recording.empty() && recording.back().starts_with("end ");
      },
      seconds(30)));
  const auto recording = servers.Recording(code);
  {
    std::ofstream out(servers.folder / "recording");
    for (const std::string& line : recording) out << line << "\n";
  }
  EXPECT_EQ(ReplayProblems(servers.folder / "recording"), "");
  // Every page shows the screen the replay ends on.
  const std::string end = recording.back();
  const std::uint64_t last = std::stoull(end.substr(end.rfind(' ') + 1), nullptr, 16);
  ASSERT_TRUE(RunUntil(
      io,
      [&] {
        return ScreenDigest(people.pages[0]->frame) == last &&
               ScreenDigest(people.pages[1]->frame) == last;
      },
      seconds(10)));
}

// A short code leads to one room at a time: the room a code moves to (the
// people play again) takes it from the room before, also for the server that
// takes either room over, and a closed room's code goes only if still its own.
TEST(ServerNetwork, AShortCodeInTheStoreLeadsToOneRoomAndMovesWithThePeople) {
  SKIP_WITHOUT_REDIS();
  RedisProcess redis;
  ASSERT_TRUE(redis.Started());
  const auto address = redis.Address();
  ASSERT_TRUE(address);
  RedisStore store(*address, seconds(30));
  RedisStore other(*address, seconds(30));
  for (const std::string code : {"before", "after"}) {
    auto made = store.TakeNew(code);
    ASSERT_TRUE(made) << made.Why();
    ASSERT_TRUE(made->lease->Append(0, "line"));
    made->lease->Release();
  }
  EXPECT_TRUE(store.LeadJoinCode("k7mx4p", "before", false));
  EXPECT_FALSE(other.LeadJoinCode("k7mx4p", "after", false));
  EXPECT_EQ(other.RoomOfJoinCode("k7mx4p"), "before");
  EXPECT_TRUE(store.LeadJoinCode("k7mx4p", "after", true));
  EXPECT_EQ(other.RoomOfJoinCode("k7mx4p"), "after");
  RoomStore::Miss miss{};
  for (const auto& [code, join] : {std::pair{"before", ""}, std::pair{"after", "k7mx4p"}}) {
    auto taken = other.TakeOver(code, miss);
    ASSERT_TRUE(taken) << code << ": " << taken.Why();
    EXPECT_EQ(taken->joinCode, join) << code;
  }
  other.ForgetJoinCode("k7mx4p", "before");
  EXPECT_EQ(store.RoomOfJoinCode("k7mx4p"), "after");
  other.ForgetJoinCode("k7mx4p", "after");
  EXPECT_EQ(store.RoomOfJoinCode("k7mx4p"), "");
}

// The line that starts with `head` the page was told last, or "".
std::string LastSaid(const RoomClient& page, const std::string& head) {
  for (auto line = page.said.rbegin(); line != page.said.rend(); ++line) {
    if (line->starts_with(head)) return *line;
  }
  return "";
}

// A page with the seat's `token` coming back to `room` at the server on
// `port`, as a page does, until that server plays the room (its lease
// elsewhere lapsed or handed over) or `limit` passes.
std::unique_ptr<RoomClient> ComeBackTo(boost::asio::io_context& io, unsigned short port,
                                       const std::string& room, const std::string& token,
                                       Clock::time_point limit) {
  while (Clock::now() < limit) {
    auto page = std::make_unique<RoomClient>(io);
    if (page->Enter("127.0.0.1", port, "room=" + room + "&token=" + token)) return page;
    RunUntil(
        io, [] { return false; }, milliseconds(100));
  }
  return nullptr;
}

// The people play again, their server is killed, they play again at the
// next server: the old room, taken over by a third, still sends a page that
// comes back to it on to the game of now, where its seat waits.
TEST(ServerNetwork, AnOldRoomTakenOverFromRedisStillLeadsToTheGameItsPeoplePlayNow) {
  SKIP_WITHOUT_REDIS();
  Servers servers(3, 2);
  ASSERT_TRUE(servers.redis.Started());
  std::vector<std::string> rooms = {NewRoomOnceUp(servers.servers[0]->Port())};
  ASSERT_FALSE(rooms.back().empty());
  boost::asio::io_context io;
  std::array<std::string, 2> tokens;
  rooms.push_back(PlayToTheEndAndAgain(io, servers.servers[0]->Port(), rooms.back(), tokens));
  ASSERT_FALSE(rooms.back().empty());
  ASSERT_TRUE(servers.servers[0]->Kill());
  const auto limit = Clock::now() + seconds(30);
  ASSERT_NE(ComeBackTo(io, servers.servers[1]->Port(), rooms.back(), tokens[1], limit), nullptr);
  rooms.push_back(PlayToTheEndAndAgain(io, servers.servers[1]->Port(), rooms.back(), tokens));
  ASSERT_FALSE(rooms.back().empty());
  for (const std::string& room : {rooms[0], rooms[2]}) {
    SCOPED_TRACE(room == rooms[0] ? "the old room" : "the new room");
    const auto page = ComeBackTo(io, servers.servers[2]->Port(), room, tokens[1], limit);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->seat, 2);
    if (room != rooms[0]) continue;
    // The answer to a ping comes after all the room sends a page that joins.
    page->Send("1 ping");
    ASSERT_TRUE(RunUntil(
        io, [&] { return !LastSaid(*page, "1 pong").empty(); }, seconds(10)));
    EXPECT_EQ(page->said.front(), "1 again " + rooms[2]);
    // The short code went with the people.
    EXPECT_EQ(LastSaid(*page, "1 join "), "");
  }
}

TEST(ServerNetwork, AWriteUnderALeaseThatHasLapsedIsRefusedBeforeTheNextHolderHasWrittenAnything) {
  SKIP_WITHOUT_REDIS();
  RedisProcess redis;
  ASSERT_TRUE(redis.Started());
  const auto address = redis.Address();
  ASSERT_TRUE(address);
  RedisStore first(*address, seconds(30));
  RedisStore second(*address, seconds(30));
  const std::string code = "fenced";
  auto made = first.TakeNew(code);
  ASSERT_TRUE(made) << made.Why();
  for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(made->lease->Append(i, "line"));
  RoomStore::Miss miss{};
  EXPECT_FALSE(second.TakeOver(code, miss));
  EXPECT_EQ(miss, RoomStore::Miss::kHeld);
  // The lease lapses, as it does for a server that stalled.
  RedisLink link(*address, seconds(5));
  ASSERT_TRUE(link.Call({"DEL", "kegelrace:{" + code + "}:lease"}));
  auto taken = second.TakeOver(code, miss);
  ASSERT_TRUE(taken) << taken.Why();
  EXPECT_EQ(taken->recording.size(), 3u);
  EXPECT_FALSE(made->lease->Append(3, "late"));
  EXPECT_FALSE(made->lease->SaveSeats("late"));
  EXPECT_EQ(redis.List("kegelrace:{" + code + "}:recording").size(), 3u);
  EXPECT_TRUE(taken->lease->Append(3, "next"));
}

TEST(ServerNetwork, AServerPausedPastItsLeaseHasItsRoomTakenOverAndItsLateKeyRefused) {
  SKIP_WITHOUT_REDIS();
  Servers servers(2, 2);
  ASSERT_TRUE(servers.redis.Started());
  ServerProcess& first = *servers.servers[0];
  const std::string code = NewRoomOnceUp(first.Port());
  ASSERT_FALSE(code.empty());
  boost::asio::io_context io;
  Pages before(io, first.Port(), code);
  {
    auto table = before.Table();
    ASSERT_TRUE(PlayUntilAsked(table, *before.pages[0], "throw", 2, 2));
  }
  // The first server stops renewing, as one cut off or stalled does.
  ASSERT_EQ(::kill(first.Pid(), SIGSTOP), 0);
  Pages after(io, code);
  for (int i = 0; i < 2; ++i) {
    after.pages[i]->token = before.pages[i]->token;
    after.pages[i]->lastEvent = before.pages[i]->lastEvent;
  }
  ASSERT_TRUE(after.ComeBack(servers.servers[1]->Port(), Clock::now() + seconds(10)));
  {
    auto table = after.Table();
    ASSERT_TRUE(PlayUntilAsked(table, *after.pages[0], "throw", 1, 2));
  }
  const auto recording = servers.Recording(code);
  // The first server comes back to a key it was sent: its write is refused,
  // and it stops the room instead of playing it.
  const AskedLine asked = ParseAsked(before.pages[0]->question);
  before.pages[asked.seat == 2 ? 1 : 0]->Key(AnswerOf(asked, 2).front());
  ASSERT_EQ(::kill(first.Pid(), SIGCONT), 0);
  ASSERT_TRUE(RunUntil(
      io, [&] { return before.Closed(); }, seconds(10)));
  EXPECT_EQ(servers.Recording(code), recording);
  // The room goes on where it is.
  auto table = after.Table();
  EXPECT_TRUE(PlayUntilAsked(table, *after.pages[0], "throw", 1, 1));
}

TEST(ServerNetwork, AServerStoppedCleanlyHandsItsRoomOverAtOnceAndRedisRestartingOnlyDelaysIt) {
  SKIP_WITHOUT_REDIS();
  // A lease far longer than the hand-over may take.
  Servers servers(2, 60);
  ASSERT_TRUE(servers.redis.Started());
  const std::string code = NewRoomOnceUp(servers.servers[0]->Port());
  ASSERT_FALSE(code.empty());
  boost::asio::io_context io;
  Pages people(io, servers.servers[0]->Port(), code);
  {
    auto table = people.Table();
    ASSERT_TRUE(PlayUntilAsked(table, *people.pages[0], "throw", 2, 2));
  }
  // Redis goes and comes back mid-game: the room waits, and nobody is
  // dropped.
  ASSERT_TRUE(servers.redis.Restart());
  {
    auto table = people.Table();
    ASSERT_TRUE(PlayUntilAsked(table, *people.pages[0], "throw", 2, 2));
  }
  EXPECT_FALSE(people.Closed());
  ASSERT_TRUE(people.Settle());
  const std::uint64_t screen = ScreenDigest(people.pages[1]->frame);
  const auto stopped = Clock::now();
  ASSERT_TRUE(servers.servers[0]->Kill(SIGTERM));
  ASSERT_TRUE(RunUntil(
      io, [&] { return people.Closed(); }, seconds(10)));
  ASSERT_TRUE(people.ComeBack(servers.servers[1]->Port(), stopped + seconds(10)));
  ASSERT_TRUE(people.Settle());
  EXPECT_EQ(ScreenDigest(people.pages[1]->frame), screen);
  auto table = people.Table();
  EXPECT_TRUE(PlayUntilAsked(table, *people.pages[0], "throw", 1, 2));
  for (const auto& page : people.pages) {
    for (std::size_t i = 0; i < page->events.size(); ++i) {
      ASSERT_EQ(std::stoull(page->events[i]), i + 1) << page->events[i];
    }
  }
}

// What the child of the cut-off test found.
enum CutOff {
  kCutOffHandled = 0,
  kCutNoSetup = 1,
  kKeptPlaying = 2,
  kNotTakenOver = 3,
  kPlayedAfterwards = 4,
  kCutNoNamespace = 77
};

// Two servers and Redis in a network namespace of the child's own; the first
// reaches Redis at an address of its own, which a firewall rule then cuts
// off mid-turn.
int ServerCutOffFromRedis() {
  if (::unshare(CLONE_NEWNET) != 0 || std::system("ip link set lo up") != 0) {
    return kCutNoNamespace;
  }
  Servers servers(2, 2, false, {"127.0.0.2", "127.0.0.1"});
  if (!servers.redis.Started()) return kCutNoSetup;
  const unsigned short cut = servers.servers[0]->Port();
  const std::string code = NewRoomOnceUp(cut);
  if (code.empty()) return kCutNoSetup;
  boost::asio::io_context io;
  Pages people(io, cut, code);
  {
    auto table = people.Table();
    if (!PlayUntilAsked(table, *people.pages[0], "throw", 2, 2) || !people.Settle()) {
      return kCutNoSetup;
    }
  }
  const std::uint64_t screen = ScreenDigest(people.pages[1]->frame);
  const std::string port = std::to_string(servers.redis.Port());
  const std::string rules =
      "nft add table ip cut && nft add chain ip cut out "
      "'{ type filter hook output priority 0 ; }' && "
      "nft add rule ip cut out ip daddr 127.0.0.2 tcp dport " +
      port + " drop && nft add rule ip cut out ip saddr 127.0.0.2 tcp sport " + port + " drop";
  if (std::system(rules.c_str()) != 0) return kCutNoSetup;
  // The cut-off server stops the room within its lease (and a second for a
  // busy machine).
  if (!RunUntil(
          io, [&] { return people.Closed(); }, seconds(3))) {
    return kKeptPlaying;
  }
  if (!people.ComeBack(servers.servers[1]->Port(), Clock::now() + seconds(10)) ||
      !people.Settle() || ScreenDigest(people.pages[1]->frame) != screen) {
    return kNotTakenOver;
  }
  if (std::system("nft delete table ip cut") != 0) return kCutNoSetup;
  // Back on the network, the first server plays none of it: the room goes
  // on at the second, whose copy of the recording is the store's.
  auto table = people.Table();
  if (!PlayUntilAsked(table, *people.pages[0], "throw", 1, 3) || people.Closed() ||
      servers.PlayedAt(code) != 1) {
    return kPlayedAfterwards;
  }
  return kCutOffHandled;
}

TEST(ServerNetwork, AServerCutOffFromRedisStopsItsRoomWithinItsLeaseAndBackItDoesNotPlayIt) {
  SKIP_WITHOUT_REDIS();
  if (!std::filesystem::exists("/usr/sbin/nft")) GTEST_SKIP() << "no nft (install-deps.sh)";
  // In a child process, single-threaded at its start, so that it may have a
  // network namespace of its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(ServerCutOffFromRedis());
  int status = 0;
  const auto end = Clock::now() + seconds(120);
  while (::waitpid(child, &status, WNOHANG) != child) {
    if (Clock::now() > end) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "the child did not end";
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCutNoNamespace) {
    GTEST_SKIP() << "no network namespace of its own here (needs root)";
  }
  EXPECT_NE(WEXITSTATUS(status), kCutNoSetup) << "no room to play, or no firewall rule";
  EXPECT_NE(WEXITSTATUS(status), kKeptPlaying) << "the cut-off server kept the room";
  EXPECT_NE(WEXITSTATUS(status), kNotTakenOver) << "the other server did not go on with it";
  EXPECT_NE(WEXITSTATUS(status), kPlayedAfterwards) << "the room did not stay where it went";
  EXPECT_EQ(WEXITSTATUS(status), kCutOffHandled);
}

}  // namespace
}  // namespace kegel::testing

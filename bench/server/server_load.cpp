// The game server under load, run by hand (it is no test):
//
//   build/release/bench/server_load [--redis] [ROOMS] [SECONDS] [REST] [CEILING] [NAME=VALUE...]
//
// starts `kegelrace --serve` on the loopback address and makes ROOMS rooms
// (default 200), each with 4 players and 4 spectators at pages of their own.
// A twentieth of the rooms (at least one) stays at its opening, a twentieth
// at its title; the players of the others play for SECONDS (default 60),
// answering every question the moment it comes, as fast as a page can.  Each
// room's game takes its dice from its own moment: the rooms start from the
// time of day, and each answers its player count after a pause of its own.
// Then everyone rests for REST seconds (default 10).  The server's resident
// memory is watched all along; once it passes CEILING MiB (default 12288)
// the run stops there and says so.  Each NAME=VALUE is a further setting of
// the server (threads=2).
//
// With --redis it starts a Redis of its own (every write on its disk before
// it answers), three servers that keep their rooms in it and nginx in front
// of them, all on loopback ports of their own, and the pages reach the rooms
// through nginx.  After the rest it kills the first server (SIGKILL) and its
// rooms' pages come back through nginx, as a page does; once a room's pages
// all have a screen again, its asked seat answers.  It reports the time from
// the kill to every page back, and to the first screen of that key at every
// page (p50, p99 over the killed server's rooms at the board).
//
// Then the same pages, with the same client, in the same process, go to a
// WebSocket server that does nothing but pass each message of a page on to
// every page of its room, with as many keys as the game's rooms had: the
// floor under the server's times, and their ratio.  That server runs in a
// process of its own (this program, started again with --echo), so that its
// sockets and the pages' do not share one process's limit of open files.
//
// What it reports: the time from a throw's key, sent when the room's sound
// has played out (else the game takes it only at the sound's end), to the
// first screen of the throw at every page of the room (p50, p99); the bytes
// each page receives for a move (a throw to the next); the bytes a second a
// page receives at rest at the opening, at the title and at the board; the
// server's peak and final memory and its processor time at rest.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/echo_server.h"
#include "hostkit/time/real_time.h"
#include "pc/sound/tone_queue.h"
#include "tests/support/hashing_nginx.h"
#include "tests/support/redis_process.h"
#include "tests/support/room_client.h"
#include "tests/support/room_table.h"
#include "tests/support/server_fixture.h"
#include "tests/support/test_support.h"

namespace {

using kegel::testing::AnswerOf;
using kegel::testing::AskedLine;
using kegel::testing::ParseAsked;
using kegel::testing::RoomClient;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 4;
constexpr int kSpectators = 4;
constexpr int kPages = kPlayers + kSpectators;
constexpr int kWorkers = 4;
// A room sends the sound of a key wait in steps of 6 music ticks, each as its
// step begins: the sound has played out one step after the last one's end.
constexpr std::uint64_t kSoundStep = 6;
constexpr auto kMostSeedPause = std::chrono::milliseconds(1500);

// Where a room's players stop answering.
enum class Stage { kOpening, kTitle, kBoard };
constexpr const char* kStageNames[] = {"opening", "title", "board"};

struct Room {
  std::string code;
  Stage stage = Stage::kBoard;
  std::chrono::milliseconds seedPause{0};
  std::vector<std::unique_ptr<RoomClient>> pages;  // the seats, then the spectators
  std::unique_ptr<boost::asio::steady_timer> timer;
  std::uint64_t answered = 0;
  bool resting = false;          // the players have stopped
  Clock::time_point soundEnd{};  // when the sound sent so far has played out
  Clock::time_point keyAt{};     // of the key whose screen (or echo) is awaited
  Clock::time_point nextKey{};   // the echo's next key
  std::vector<bool> awaiting;
  std::vector<bool> awaitingTaken;
  std::uint64_t bytesAtThrow = 0;
  int throws = 0;
  int keys = 0;

  // No page's message reaches the room while its parts go.
  ~Room() {
    for (auto& page : pages) page->onMessage = nullptr;
  }
};

// The pages of some rooms, on a thread of their own, and what they measured.
struct Worker {
  boost::asio::io_context io;
  std::vector<std::unique_ptr<Room>> rooms;
  std::vector<double> latencies;
  std::vector<double> taken;
  std::vector<double> moveBytes;
  std::vector<double> back;      // from the kill to every page of a room back
  std::vector<double> replayed;  // from the kill to a key's screen at every page
  std::vector<double> asked;     // from every page back to the question
  std::vector<double> shown;     // from that key to its screen at every page
  int lost = 0;                  // rooms of the killed server
  int missing = 0;               // of them, rooms not played again in time
  std::string problem;
};

// The servers' memory, watched on a thread of its own.
struct Watch {
  std::vector<int> pids;
  long ceiling = 0;  // KiB
  std::atomic<long> peak{0};
  std::atomic<bool> over{false};
  std::atomic<bool> done{false};
};

std::uint64_t Received(const Room& room) {
  std::uint64_t bytes = 0;
  for (const auto& page : room.pages) bytes += page->received;
  return bytes;
}

Clock::duration DurationOfTicks(std::uint64_t ticks) {
  return kegel::DurationOfCycles(ticks * kegel::kCyclesPerMusicTick);
}

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

// A process's resident memory and its peak, in KiB, and its processor time in
// clock ticks.
struct Usage {
  long rss = 0;
  long peak = 0;
  long cpu = 0;
};

Usage UsageOf(int pid) {
  Usage usage;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) usage.rss = std::stol(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) usage.peak = std::stol(line.substr(6));
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  if (all.empty()) return usage;
  std::istringstream words(all.substr(all.rfind(')') + 2));
  std::string word;
  long utime = 0, stime = 0;
  for (int field = 3; words >> word; ++field) {
    if (field == 14) utime = std::stol(word);
    if (field == 15) stime = std::stol(word);
  }
  usage.cpu = utime + stime;
  return usage;
}

// The sum over the servers (one that has ended counts nothing).
Usage UsageOf(const std::vector<int>& pids) {
  Usage sum;
  for (int pid : pids) {
    const Usage usage = UsageOf(pid);
    sum.rss += usage.rss;
    sum.peak += usage.peak;
    sum.cpu += usage.cpu;
  }
  return sum;
}

void WatchMemory(Watch& watch) {
  while (!watch.done) {
    const Usage usage = UsageOf(watch.pids);
    watch.peak = std::max(watch.peak.load(), std::max(usage.rss, usage.peak));
    if (usage.rss > watch.ceiling) watch.over = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Each page notes the first screen and the first question after an awaited
// key; the watching spectator notes how long the sound plays.
void Observe(Room& room, Worker& worker) {
  for (std::size_t i = 0; i < room.pages.size(); ++i) {
    RoomClient* page = room.pages[i].get();
    auto screens = std::make_shared<std::uint64_t>(0);
    auto questions = std::make_shared<std::uint64_t>(0);
    auto sounds = std::make_shared<std::uint64_t>(0);
    page->onMessage = [room = &room, worker = &worker, page, i, screens, questions, sounds] {
      const auto now = Clock::now();
      if (i == kPlayers && page->soundMessages != *sounds) {
        *sounds = page->soundMessages;
        std::uint64_t ticks = kSoundStep;
        for (const auto& piece : page->sound.pieces) ticks += piece.ticks;
        room->soundEnd = std::max(room->soundEnd, now + DurationOfTicks(ticks));
      }
      if (page->questions != *questions) {
        *questions = page->questions;
        if (room->awaitingTaken[i]) {
          room->awaitingTaken[i] = false;
          worker->taken.push_back(Milliseconds(now - room->keyAt));
        }
      }
      if (page->screenMessages != *screens) {
        *screens = page->screenMessages;
        if (room->awaiting[i]) {
          room->awaiting[i] = false;
          worker->latencies.push_back(Milliseconds(now - room->keyAt));
        }
      }
    };
  }
}

void Answer(Room& room, Worker& worker, const AskedLine& asked) {
  const bool realThrow = asked.kind == "throw" &&
                         std::find(asked.keys.begin(), asked.keys.end(), "k") != asked.keys.end();
  if (realThrow) {
    const std::uint64_t now = Received(room);
    if (room.throws++ > 0) {
      worker.moveBytes.push_back(static_cast<double>(now - room.bytesAtThrow) / kPages);
    }
    room.bytesAtThrow = now;
    // Only a key that comes while the game waits for it measures the server.
    if (Clock::now() >= room.soundEnd) {
      room.keyAt = Clock::now();
      std::fill(room.awaiting.begin(), room.awaiting.end(), true);
      std::fill(room.awaitingTaken.begin(), room.awaitingTaken.end(), true);
    }
  }
  const int seat = asked.seat == 0 ? 1 : asked.seat;
  for (const std::string& key : AnswerOf(asked, kPlayers)) {
    ++room.keys;
    room.pages[static_cast<std::size_t>(seat - 1)]->Key(key);
  }
}

void AnswerAll(Worker& worker) {
  for (const auto& owned : worker.rooms) {
    Room& room = *owned;
    RoomClient& watcher = *room.pages[kPlayers];
    if (watcher.questions == room.answered || room.resting) continue;
    const AskedLine asked = ParseAsked(watcher.question);
    if (asked.kind == "none") continue;
    if (room.stage == Stage::kOpening) continue;
    if (room.stage == Stage::kTitle && asked.kind != "opening") continue;
    room.answered = watcher.questions;
    if (asked.kind == "count") {
      room.timer->expires_after(room.seedPause);
      room.timer->async_wait(
          [&room, &worker, asked, question = watcher.questions](boost::system::error_code error) {
            if (!error && room.pages[kPlayers]->questions == question && !room.resting) {
              Answer(room, worker, asked);
            }
          });
      continue;
    }
    Answer(room, worker, asked);
  }
}

void Run(Worker& worker, Clock::time_point end, bool answering, const Watch& watch) {
  while (Clock::now() < end && !watch.over) {
    worker.io.restart();
    worker.io.run_for(std::chrono::milliseconds(5));
    if (answering) AnswerAll(worker);
  }
}

// Runs every worker on a thread of its own until `end`.
void RunAll(std::vector<std::unique_ptr<Worker>>& workers, Clock::time_point end, bool answering,
            const Watch& watch) {
  std::vector<std::thread> threads;
  for (auto& worker : workers) {
    threads.emplace_back(
        [&worker, end, answering, &watch] { Run(*worker, end, answering, watch); });
  }
  for (std::thread& thread : threads) thread.join();
}

template <typename Part>
std::vector<double> Gather(const std::vector<std::unique_ptr<Worker>>& workers, Part part) {
  std::vector<double> all;
  for (const auto& worker : workers) {
    const std::vector<double>& some = (*worker).*part;
    all.insert(all.end(), some.begin(), some.end());
  }
  return all;
}

// Each worker opens its own rooms' pages (`join` gives each room its code),
// serving the pages it has opened meanwhile; with `seated` each page waits
// for its seat, so that the pages take the seats in their order.  A page
// that cannot join tries again for `retrying`, a tenth of a second after
// each try; a worker whose page still cannot join opens no more rooms; false
// when none was opened.
bool OpenRooms(std::vector<std::unique_ptr<Worker>>& workers, int roomCount, unsigned short port,
               const std::function<std::string(int)>& join, bool seated,
               std::chrono::seconds retrying, const Watch& watch) {
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers.size(); ++w) {
    threads.emplace_back([&, w] {
      Worker& worker = *workers[w];
      std::mt19937 random(static_cast<unsigned>(w) + 1);
      for (int r = static_cast<int>(w); r < roomCount && !watch.over; r += kWorkers) {
        auto room = std::make_unique<Room>();
        room->code = join(r);
        const int twentieth = std::max(1, roomCount / 20);
        room->stage = r < twentieth       ? Stage::kOpening
                      : r < 2 * twentieth ? Stage::kTitle
                                          : Stage::kBoard;
        room->seedPause = std::chrono::milliseconds(random() % kMostSeedPause.count());
        room->awaiting.assign(kPages, false);
        room->awaitingTaken.assign(kPages, false);
        for (int i = 0; i < kPages; ++i) {
          const std::string query = "room=" + room->code + (i >= kPlayers ? "&watch=1" : "");
          // Behind nginx a new room moves to the server its code goes to:
          // while it moves, a page is let go and tries again, as a page does.
          const auto limit = Clock::now() + retrying;
          auto page = std::make_unique<RoomClient>(worker.io);
          page->drawScreens = false;
          while (!(seated ? page->Enter("127.0.0.1", port, query)
                          : page->Connect("127.0.0.1", port, query))) {
            if (Clock::now() > limit) {
              worker.problem = page->problem;
              return;
            }
            page = std::make_unique<RoomClient>(worker.io);
            page->drawScreens = false;
            worker.io.restart();
            worker.io.run_for(std::chrono::milliseconds(100));
          }
          room->pages.push_back(std::move(page));
        }
        room->timer = std::make_unique<boost::asio::steady_timer>(worker.io);
        Observe(*room, worker);
        worker.rooms.push_back(std::move(room));
        worker.io.restart();
        worker.io.poll();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  bool any = false;
  for (const auto& worker : workers) {
    if (!worker->problem.empty()) {
      std::cerr << "server_load: cannot join: " << worker->problem << "\n";
    }
    any = any || !worker->rooms.empty();
  }
  return any;
}

// The echo server's rooms: each room's first page sends a key-sized message
// every `interval` (once every page has the last one), and each page notes
// its arrival.
void EchoRounds(Worker& worker, Clock::duration interval, Clock::time_point end,
                const Watch& watch) {
  std::mt19937 random(7);
  for (const auto& owned : worker.rooms) {
    Room& room = *owned;
    room.nextKey = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      interval * (static_cast<double>(random() % 1000) / 1000));
    for (std::size_t i = 0; i < room.pages.size(); ++i) {
      RoomClient* page = room.pages[i].get();
      page->onMessage = [room = &room, worker = &worker, i] {
        if (!room->awaiting[i]) return;
        room->awaiting[i] = false;
        worker->latencies.push_back(Milliseconds(Clock::now() - room->keyAt));
      };
    }
  }
  while (Clock::now() < end && !watch.over) {
    worker.io.restart();
    worker.io.run_for(std::chrono::milliseconds(1));
    const auto now = Clock::now();
    for (const auto& owned : worker.rooms) {
      Room& room = *owned;
      if (now < room.nextKey ||
          std::find(room.awaiting.begin(), room.awaiting.end(), true) != room.awaiting.end()) {
        continue;
      }
      std::fill(room.awaiting.begin(), room.awaiting.end(), true);
      room.keyAt = now;
      room.nextKey = now + interval;
      room.pages[0]->Key("space");
    }
  }
}

// A room of the killed server on its way back.
struct Return {
  bool lost = false;
  bool back = false;
  bool keyed = false;
  bool done = false;
  std::vector<std::string> tokens;  // each seat's (none for a spectator)
  std::vector<std::uint64_t> seen;  // each page's last event
  std::vector<Clock::time_point> retryAt;
  std::vector<std::uint64_t> screens;  // each page's screens as the key went
  Clock::time_point backAt{};
  Clock::time_point keyAt{};
};

// Notes which rooms lost their pages when a server was killed at `killed`,
// and brings them back through the proxy at `port`, as their pages do: each
// page whose connection ended comes back with its seat's token and the last
// event it saw, and tries again a tenth of a second after each refusal.  Once
// all of a room's pages show a screen, the seat asked answers.  Until `end`,
// or until every room that lost its pages in the first seconds is done.
void Rejoin(Worker& worker, unsigned short port, Clock::time_point killed, Clock::time_point end) {
  constexpr auto kRetry = std::chrono::milliseconds(100);
  constexpr auto kNoticed = std::chrono::seconds(3);
  std::vector<Return> returns(worker.rooms.size());
  const auto over = [&returns] {
    return std::all_of(returns.begin(), returns.end(),
                       [](const Return& way) { return !way.lost || way.done; });
  };
  while (Clock::now() < end && !(Clock::now() > killed + kNoticed && over())) {
    worker.io.restart();
    worker.io.run_for(std::chrono::milliseconds(2));
    const auto now = Clock::now();
    for (std::size_t r = 0; r < worker.rooms.size(); ++r) {
      Room& room = *worker.rooms[r];
      Return& way = returns[r];
      if (way.done) continue;
      if (!way.lost) {
        if (std::all_of(room.pages.begin(), room.pages.end(),
                        [](const auto& page) { return page->Open(); })) {
          continue;
        }
        way.lost = true;
        ++worker.lost;
        for (const auto& page : room.pages) {
          page->onMessage = nullptr;
          way.tokens.push_back(page->token);
          way.seen.push_back(page->lastEvent);
        }
        way.retryAt.assign(room.pages.size(), now);
      }
      if (!way.back) {
        bool all = true;
        for (std::size_t i = 0; i < room.pages.size(); ++i) {
          if (room.pages[i]->Open() && room.pages[i]->haveFrame) continue;
          all = false;
          if (room.pages[i]->Open() || Clock::now() < way.retryAt[i]) continue;
          way.retryAt[i] = Clock::now() + kRetry;
          const std::string query =
              "room=" + room.code +
              (way.tokens[i].empty() ? "&watch=1" : "&token=" + way.tokens[i]) +
              "&since=" + std::to_string(way.seen[i]);
          room.pages[i] = std::make_unique<RoomClient>(worker.io);
          room.pages[i]->drawScreens = false;
          room.pages[i]->Connect("127.0.0.1", port, query);
        }
        if (!all) continue;
        way.back = true;
        way.backAt = Clock::now();
        worker.back.push_back(Milliseconds(way.backAt - killed));
        // Only a room at the board shows what a key does at once.
        if (room.stage != Stage::kBoard) {
          way.done = true;
          continue;
        }
      }
      if (!way.keyed) {
        const AskedLine asked = ParseAsked(room.pages[kPlayers]->question);
        if (asked.kind == "none") continue;
        way.keyed = true;
        way.keyAt = Clock::now();
        worker.asked.push_back(Milliseconds(way.keyAt - way.backAt));
        for (const auto& page : room.pages) way.screens.push_back(page->screenMessages);
        const int seat = asked.seat == 0 ? 1 : asked.seat;
        for (const std::string& key : AnswerOf(asked, kPlayers)) {
          room.pages[static_cast<std::size_t>(seat - 1)]->Key(key);
        }
        continue;
      }
      bool shown = true;
      for (std::size_t i = 0; i < room.pages.size(); ++i) {
        shown = shown && room.pages[i]->screenMessages > way.screens[i];
      }
      if (!shown) continue;
      way.done = true;
      worker.replayed.push_back(Milliseconds(Clock::now() - killed));
      worker.shown.push_back(Milliseconds(Clock::now() - way.keyAt));
    }
  }
  for (const Return& way : returns) {
    if (way.lost && !way.done) ++worker.missing;
  }
}

// The servers the pages reach: one, or three that keep their rooms in a
// Redis of the benchmark's own, with nginx in front of them.
struct Servers {
  Servers(const std::filesystem::path& folder, std::vector<std::string> settings, bool redis,
          int pages) {
    if (!redis) {
      servers.push_back(std::make_unique<kegel::testing::ServerProcess>(folder / "rooms",
                                                                        folder / "page", settings));
      return;
    }
    store = std::make_unique<kegel::testing::RedisProcess>(folder / "redis");
    settings.insert(settings.end(), {"hosts=127.0.0.1", "trusted-proxies=127.0.0.1"});
    std::vector<unsigned short> ports;
    for (int i = 0; i < 3; ++i) {
      servers.push_back(std::make_unique<kegel::testing::ServerProcess>(
          folder / ("rooms-" + std::to_string(i)), folder / "page", settings,
          std::vector<std::string>{"--store", store->Url()}));
      ports.push_back(servers.back()->Port());
    }
    nginx =
        std::make_unique<kegel::testing::HashingNginx>(folder / "nginx", ports, 2, 2 * pages + 64);
  }
  bool Started() const { return !store || (store->Started() && nginx->Started()); }
  unsigned short Port() const { return nginx ? nginx->Port() : servers.front()->Port(); }
  std::vector<int> Pids() const {
    std::vector<int> pids;
    for (const auto& server : servers) pids.push_back(server->Pid());
    return pids;
  }
  // A new room's code, asking again while nginx is not up yet.
  std::string NewRoom() const {
    for (int tries = 0; tries < 100; ++tries) {
      try {
        const std::string code = kegel::testing::NewRoomOverHttp(Port());
        if (!code.empty()) return code;
      } catch (const std::exception&) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

  std::unique_ptr<kegel::testing::RedisProcess> store;
  std::vector<std::unique_ptr<kegel::testing::ServerProcess>> servers;
  std::unique_ptr<kegel::testing::HashingNginx> nginx;
};

void RaiseOpenFiles() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// The echo server in a process of its own, which ends when its input does.
class EchoProcess {
 public:
  explicit EchoProcess(const char* self) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
      close(toChild[0]);
      close(toChild[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    char echoFlag[] = "--echo";
    char* arguments[] = {const_cast<char*>(self), echoFlag, nullptr};
    if (posix_spawn(&pid_, self, &actions, nullptr, arguments, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    std::string line;
    char letter = 0;
    while (read(fromChild[0], &letter, 1) == 1 && letter != '\n') line += letter;
    close(fromChild[0]);
    port_ = static_cast<unsigned short>(std::atoi(line.c_str()));
  }
  ~EchoProcess() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  EchoProcess(const EchoProcess&) = delete;
  EchoProcess& operator=(const EchoProcess&) = delete;

  unsigned short Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  unsigned short port_ = 0;
};

// The echo server's process: says its port, and serves until its input ends.
int ServeEcho() {
  RaiseOpenFiles();
  const kegel::bench::EchoServer echo;
  std::printf("%u\n", static_cast<unsigned>(echo.Port()));
  std::fflush(stdout);
  char rest = 0;
  while (read(STDIN_FILENO, &rest, 1) > 0) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--echo") return ServeEcho();
  const bool redis = argc > 1 && std::string(argv[1]) == "--redis";
  if (redis) {
    --argc;
    ++argv;
  }
  const int roomCount = argc > 1 ? std::atoi(argv[1]) : 200;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  const int restSpan = argc > 3 ? std::atoi(argv[3]) : 10;
  const long ceilingMiB = argc > 4 ? std::atol(argv[4]) : 12288;
  std::vector<std::string> settings{
      "rooms=" + std::to_string(roomCount),
      "connections=" + std::to_string(roomCount * kPages + 64),
      "connections-per-address=" + std::to_string(roomCount * kPages + 64), "new-room-rate=100000"};
  for (int more = 5; more < argc; ++more) settings.emplace_back(argv[more]);
  RaiseOpenFiles();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const auto folder = kegel::testing::MakeTemporaryDirectory();
  std::filesystem::create_directories(folder / "page");
  std::ofstream(folder / "page/index.html") << "<!doctype html>\n";
  std::unique_ptr<Servers> server;
  try {
    server = std::make_unique<Servers>(folder, settings, redis, roomCount * kPages);
  } catch (const std::exception& problem) {
    // What had started of them has been stopped.
    std::cerr << "server_load: " << problem.what() << "\n";
  }
  if (!server || !server->Started()) {
    std::cerr << "server_load: the servers, Redis or nginx did not start\n";
    server.reset();
    std::filesystem::remove_all(folder);
    return 1;
  }
  Watch watch;
  watch.pids = server->Pids();
  watch.ceiling = ceilingMiB * 1024;
  const Usage bare = UsageOf(watch.pids);
  std::thread watcher([&watch] { WatchMemory(watch); });
  const auto finish = [&](int code) {
    watch.done = true;
    watcher.join();
    server.reset();
    std::filesystem::remove_all(folder);
    return code;
  };

  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 0; w < kWorkers; ++w) workers.push_back(std::make_unique<Worker>());
  const unsigned short port = server->Port();
  if (!OpenRooms(
          workers, roomCount, port, [&server](int) { return server->NewRoom(); }, true,
          std::chrono::seconds(redis ? 10 : 0), watch)) {
    return finish(1);
  }
  std::cerr << "server_load: " << roomCount << " rooms of " << kPlayers << " players and "
            << kSpectators << " spectators; playing for " << seconds << " s\n";
  const auto playStart = Clock::now();
  RunAll(workers, playStart + std::chrono::seconds(seconds), true, watch);
  const double playSeconds = std::chrono::duration<double>(Clock::now() - playStart).count();
  for (auto& worker : workers) {
    for (auto& room : worker->rooms) room->resting = true;
  }
  // What was on its way arrives; then the rest.
  RunAll(workers, Clock::now() + std::chrono::seconds(3), false, watch);
  std::array<std::uint64_t, 3> before{}, after{};
  std::array<int, 3> stagePages{};
  const auto byStage = [&](std::array<std::uint64_t, 3>& bytes) {
    for (const auto& worker : workers) {
      for (const auto& room : worker->rooms) {
        bytes[static_cast<std::size_t>(room->stage)] += Received(*room);
      }
    }
  };
  byStage(before);
  const Usage restStart = UsageOf(watch.pids);
  const auto restStartTime = Clock::now();
  RunAll(workers, restStartTime + std::chrono::seconds(restSpan), false, watch);
  const double restSeconds = std::chrono::duration<double>(Clock::now() - restStartTime).count();
  const Usage restEnd = UsageOf(watch.pids);
  byStage(after);

  const long ticks = sysconf(_SC_CLK_TCK);
  std::uint64_t sound = 0, sounds = 0, screens = 0, all = 0;
  int throws = 0, keys = 0, rooms = 0;
  for (const auto& worker : workers) {
    for (const auto& room : worker->rooms) {
      ++rooms;
      throws += room->throws;
      keys += room->keys;
      stagePages[static_cast<std::size_t>(room->stage)] += kPages;
      for (const auto& page : room->pages) {
        sound += page->soundBytes;
        sounds += page->soundMessages;
        screens += page->screenMessages;
        all += page->received;
      }
    }
  }
  const auto latencies = Gather(workers, &Worker::latencies);
  const auto taken = Gather(workers, &Worker::taken);
  const auto moveBytes = Gather(workers, &Worker::moveBytes);
  if (watch.over) {
    std::printf("STOPPED: the server's memory passed the ceiling of %ld MiB\n", ceilingMiB);
  }
  std::printf("rooms %d (%d opened), pages %d, throws %d, keys %d in %.1f s\n", roomCount, rooms,
              rooms * kPages, throws, keys, playSeconds);
  std::printf("of all %llu bytes: sound %llu in %llu messages; %llu screen messages\n",
              static_cast<unsigned long long>(all), static_cast<unsigned long long>(sound),
              static_cast<unsigned long long>(sounds), static_cast<unsigned long long>(screens));
  std::printf(
      "key at the key wait to every page's screen: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, "
      "max %.2f ms (%zu samples)\n",
      Percentile(latencies, 0.5), Percentile(latencies, 0.9), Percentile(latencies, 0.99),
      Percentile(latencies, 1), latencies.size());
  std::printf("key to every page's word that the game took it: p50 %.2f ms, p99 %.2f ms\n",
              Percentile(taken, 0.5), Percentile(taken, 0.99));
  std::printf("bytes per move per page: mean %.0f, p50 %.0f, p99 %.0f\n",
              moveBytes.empty() ? 0.0
                                : std::accumulate(moveBytes.begin(), moveBytes.end(), 0.0) /
                                      static_cast<double>(moveBytes.size()),
              Percentile(moveBytes, 0.5), Percentile(moveBytes, 0.99));
  for (std::size_t stage = 0; stage < 3; ++stage) {
    std::printf(
        "bytes a second a page receives at rest at the %s: %.1f (%d pages)\n", kStageNames[stage],
        stagePages[stage] == 0
            ? 0.0
            : static_cast<double>(after[stage] - before[stage]) / restSeconds / stagePages[stage],
        stagePages[stage]);
  }
  std::printf("server memory: peak %ld MiB, at the end %ld MiB (%.0f KiB a room), bare %ld MiB\n",
              watch.peak.load() / 1024, restEnd.rss / 1024,
              rooms == 0 ? 0.0 : static_cast<double>(restEnd.rss - bare.rss) / rooms,
              bare.rss / 1024);
  std::printf("processor at rest: %.2f %% of one core over %.1f s\n",
              100.0 * static_cast<double>(restEnd.cpu - restStart.cpu) /
                  static_cast<double>(ticks) / restSeconds,
              restSeconds);
  if (watch.over) {
    for (auto& worker : workers) worker->rooms.clear();
    return finish(2);
  }
  if (redis) {
    // The first server dies; its rooms come back at the others within a
    // minute, or are counted as not back.
    const auto killed = Clock::now();
    server->servers.front()->Kill();
    std::vector<std::thread> threads;
    for (auto& worker : workers) {
      threads.emplace_back([&worker, port, killed] {
        Rejoin(*worker, port, killed, killed + std::chrono::seconds(60));
      });
    }
    for (std::thread& thread : threads) thread.join();
    const auto back = Gather(workers, &Worker::back);
    const auto replayed = Gather(workers, &Worker::replayed);
    const auto asked = Gather(workers, &Worker::asked);
    const auto shown = Gather(workers, &Worker::shown);
    int lost = 0, missing = 0;
    for (const auto& worker : workers) {
      lost += worker->lost;
      missing += worker->missing;
    }
    std::printf(
        "a server killed: %d of its rooms, %d not played again within 60 s; from the kill to "
        "every page back: p50 %.0f ms, p99 %.0f ms, max %.0f ms; to a key's screen at every page "
        "(%zu rooms at the board): p50 %.0f ms, p99 %.0f ms, max %.0f ms\n",
        lost, missing, Percentile(back, 0.5), Percentile(back, 0.99), Percentile(back, 1),
        replayed.size(), Percentile(replayed, 0.5), Percentile(replayed, 0.99),
        Percentile(replayed, 1));
    std::printf(
        "of which from every page back to the question: p50 %.0f ms, p99 %.0f ms; from the key "
        "to its screen at every page: p50 %.0f ms, p99 %.0f ms\n",
        Percentile(asked, 0.5), Percentile(asked, 0.99), Percentile(shown, 0.5),
        Percentile(shown, 0.99));
  }
  for (auto& worker : workers) worker->rooms.clear();
  server.reset();

  // The floor: the same pages and keys on a server that only passes them on.
  const EchoProcess echo("/proc/self/exe");
  if (echo.Port() == 0) {
    std::cerr << "server_load: the echo server did not start\n";
    return finish(1);
  }
  const Clock::duration interval =
      keys == 0 ? std::chrono::milliseconds(100)
                : std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(playSeconds * rooms / keys));
  for (auto& worker : workers) worker->latencies.clear();
  if (!OpenRooms(
          workers, roomCount, echo.Port(), [](int r) { return "echo" + std::to_string(r); }, false,
          std::chrono::seconds(0), watch)) {
    return finish(1);
  }
  const double echoSeconds = std::min(seconds, 20);
  {
    std::vector<std::thread> threads;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(echoSeconds));
    for (auto& worker : workers) {
      threads.emplace_back(
          [&worker, interval, end, &watch] { EchoRounds(*worker, interval, end, watch); });
    }
    for (std::thread& thread : threads) thread.join();
  }
  const auto echoes = Gather(workers, &Worker::latencies);
  const double floor50 = Percentile(echoes, 0.5), floor99 = Percentile(echoes, 0.99);
  std::printf(
      "echo floor, a key every %.0f ms a room: key to every page p50 %.2f ms, p99 %.2f ms "
      "(%zu samples); the server is %.1fx (p50) and %.1fx (p99) the floor\n",
      Milliseconds(interval), floor50, floor99, echoes.size(),
      floor50 > 0 ? Percentile(latencies, 0.5) / floor50 : 0.0,
      floor99 > 0 ? Percentile(latencies, 0.99) / floor99 : 0.0);
  for (auto& worker : workers) worker->rooms.clear();
  return finish(0);
}

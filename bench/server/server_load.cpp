// The game server under load, run by hand (it is no test):
//
//   build/release/bench/server_load [ROOMS] [SECONDS] [REST]
//
// starts `kegelrace --serve` on the loopback address, makes ROOMS rooms
// (default 200), each with 4 players and 4 spectators at pages of their own,
// brings every room to its board and has the players play for SECONDS
// (default 60), as people at their screens would: each answers its question
// once the question has been there for 300 ms and the sound the page got has
// played out.  Then everyone rests for REST seconds (default 10).
//
// What it measures is the server's part of a move: the time from a throw's
// key, sent while the game waits for it, to the first screen of the throw at
// every page of the room (p50, p99).  A key that came while the game still
// played its sound would be taken only once that sound had played out, and
// would measure the game's own pace instead.  The pages of a room are served
// by one of a few threads of the benchmark's own, so that the benchmark keeps
// up with the server.  It reports besides the time from the key to the next
// question, the bytes each page receives for a move (a throw to the next), the
// bytes a second at rest, the server's memory for each room and its processor
// time at rest.  All rooms start together and throw the same dice, the
// hardest case: their sounds and screens come at the same moments.
#include <unistd.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/time/real_time.h"
#include "pc/sound/tone_queue.h"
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
constexpr int kWorkers = 4;
constexpr auto kThinking = std::chrono::milliseconds(300);
// A room sends the sound of a key wait in steps of 6 music ticks, each as its
// step begins: the sound has played out one step after the last one's end.
constexpr std::uint64_t kSoundStep = 6;

struct Room {
  std::string code;
  std::vector<std::unique_ptr<RoomClient>> pages;  // the seats, then the spectators
  std::unique_ptr<boost::asio::steady_timer> timer;
  std::uint64_t answered = 0;
  bool playing = false;          // past the names
  bool resting = false;          // the players have stopped
  Clock::time_point soundEnd{};  // when the sound sent so far has played out
  Clock::time_point keyAt{};     // of the throw whose screen is awaited
  std::vector<bool> awaiting;
  std::vector<bool> awaitingTaken;
  std::uint64_t bytesAtThrow = 0;
  int throws = 0;
};

// The pages of some rooms, on a thread of their own, and what they measured.
struct Worker {
  boost::asio::io_context io;
  std::vector<Room*> rooms;
  std::vector<double> latencies;
  std::vector<double> taken;
  std::vector<double> moveBytes;
};

std::string NewRoom(unsigned short port) {
  boost::asio::ip::tcp::iostream http("127.0.0.1", std::to_string(port));
  http << "GET /?room=new HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  std::string line, code;
  while (std::getline(http, line)) {
    if (line.rfind("Location: /?room=", 0) == 0) code = line.substr(17, line.find('\r') - 17);
  }
  return code;
}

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

// The server's resident memory in KiB and its processor time in clock ticks.
std::pair<long, long> Usage(int pid) {
  long rss = 0;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::stol(line.substr(6));
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream words(all.substr(all.rfind(')') + 2));
  std::string word;
  long utime = 0, stime = 0;
  for (int field = 3; words >> word; ++field) {
    if (field == 14) utime = std::stol(word);
    if (field == 15) stime = std::stol(word);
  }
  return {rss, utime + stime};
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Each page notes the first screen and the first question after an awaited
// throw; the watching spectator notes how long the sound plays.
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

// Answers `asked` for `room` at `at`, once the sound has played out when
// `hear`, unless the question has changed by then.
void AnswerLater(Room& room, Worker& worker, AskedLine asked, std::uint64_t question,
                 Clock::time_point at, bool hear) {
  room.timer->expires_at(hear ? std::max(at, room.soundEnd) : at);
  room.timer->async_wait([&room, &worker, asked, question, hear](boost::system::error_code error) {
    if (error || room.pages[kPlayers]->questions != question || room.resting) return;
    if (hear && Clock::now() < room.soundEnd) {
      AnswerLater(room, worker, asked, question, room.soundEnd, hear);
      return;
    }
    const bool realThrow = asked.kind == "throw" &&
                           std::find(asked.keys.begin(), asked.keys.end(), "k") != asked.keys.end();
    if (realThrow) {
      const std::uint64_t now = Received(room);
      if (room.throws++ > 0) {
        worker.moveBytes.push_back(static_cast<double>(now - room.bytesAtThrow) /
                                   static_cast<double>(room.pages.size()));
      }
      room.bytesAtThrow = now;
      room.keyAt = Clock::now();
      std::fill(room.awaiting.begin(), room.awaiting.end(), true);
      std::fill(room.awaitingTaken.begin(), room.awaitingTaken.end(), true);
    }
    const int seat = asked.seat == 0 ? 1 : asked.seat;
    for (const std::string& key : AnswerOf(asked, kPlayers)) {
      room.pages[static_cast<std::size_t>(seat - 1)]->Key(key);
    }
  });
}

void AnswerAll(Worker& worker) {
  for (Room* owned : worker.rooms) {
    Room& room = *owned;
    RoomClient& watcher = *room.pages[kPlayers];
    if (watcher.questions == room.answered || room.resting) continue;
    room.answered = watcher.questions;
    const AskedLine asked = ParseAsked(watcher.question);
    if (asked.kind == "none") continue;
    // Until the board, the questions are answered at once.
    const bool delay = room.playing;
    if (asked.kind == "throw") room.playing = true;
    AnswerLater(room, worker, asked, watcher.questions,
                delay ? Clock::now() + kThinking : Clock::now(), delay);
  }
}

void Run(Worker& worker, Clock::time_point end, bool answering) {
  while (Clock::now() < end) {
    worker.io.restart();
    worker.io.run_for(std::chrono::milliseconds(5));
    if (answering) AnswerAll(worker);
  }
}

// Runs every worker on a thread of its own until `end`.
void RunAll(std::vector<std::unique_ptr<Worker>>& workers, Clock::time_point end, bool answering) {
  std::vector<std::thread> threads;
  for (auto& worker : workers) {
    threads.emplace_back([&worker, end, answering] { Run(*worker, end, answering); });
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

}  // namespace

int main(int argc, char** argv) {
  const int roomCount = argc > 1 ? std::atoi(argv[1]) : 200;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  const int restSpan = argc > 3 ? std::atoi(argv[3]) : 10;
  const auto folder = kegel::testing::MakeTemporaryDirectory();
  std::filesystem::create_directories(folder / "page");
  std::ofstream(folder / "page/index.html") << "<!doctype html>\n";
  auto server = std::make_unique<kegel::testing::ServerProcess>(
      folder / "rooms", folder / "page",
      std::vector<std::string>{"rooms=" + std::to_string(std::max(roomCount, 1000)),
                               "connections=20000", "new-room-rate=100000", "clock=45296"});
  const int pid = server->Pid();
  const auto [bareRss, bareCpu] = Usage(pid);

  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 0; w < kWorkers; ++w) workers.push_back(std::make_unique<Worker>());
  std::vector<std::unique_ptr<Room>> rooms;
  for (int r = 0; r < roomCount; ++r) {
    Worker& worker = *workers[static_cast<std::size_t>(r % kWorkers)];
    auto room = std::make_unique<Room>();
    room->code = NewRoom(server->Port());
    room->awaiting.assign(kPlayers + kSpectators, false);
    room->awaitingTaken.assign(kPlayers + kSpectators, false);
    for (int i = 0; i < kPlayers + kSpectators; ++i) {
      auto page = std::make_unique<RoomClient>(worker.io);
      const std::string query = "room=" + room->code + (i >= kPlayers ? "&watch=1" : "");
      if (!page->Connect("127.0.0.1", server->Port(), query)) {
        std::cerr << "server_load: cannot join: " << page->problem << "\n";
        return 1;
      }
      room->pages.push_back(std::move(page));
    }
    room->timer = std::make_unique<boost::asio::steady_timer>(worker.io);
    Observe(*room, worker);
    worker.rooms.push_back(room.get());
    rooms.push_back(std::move(room));
  }
  std::cerr << "server_load: " << roomCount << " rooms of " << kPlayers << " players and "
            << kSpectators << " spectators; playing for " << seconds << " s\n";
  RunAll(workers, Clock::now() + std::chrono::seconds(seconds), true);
  for (auto& room : rooms) room->resting = true;
  // What was on its way arrives; then the rest.
  RunAll(workers, Clock::now() + std::chrono::seconds(3), false);
  std::uint64_t before = 0;
  for (const auto& room : rooms) before += Received(*room);
  const auto [playRss, restStartCpu] = Usage(pid);
  const auto restStart = Clock::now();
  RunAll(workers, restStart + std::chrono::seconds(restSpan), false);
  const double restSeconds = std::chrono::duration<double>(Clock::now() - restStart).count();
  const auto [restRss, restEndCpu] = Usage(pid);
  std::uint64_t after = 0;
  for (const auto& room : rooms) after += Received(*room);
  int throws = 0;
  for (const auto& room : rooms) throws += room->throws;

  const long ticks = sysconf(_SC_CLK_TCK);
  std::uint64_t sound = 0, sounds = 0, screens = 0, all = 0;
  for (const auto& room : rooms) {
    for (const auto& page : room->pages) {
      sound += page->soundBytes;
      sounds += page->soundMessages;
      screens += page->screenMessages;
      all += page->received;
    }
  }
  const auto latencies = Gather(workers, &Worker::latencies);
  const auto taken = Gather(workers, &Worker::taken);
  const auto moveBytes = Gather(workers, &Worker::moveBytes);
  std::printf("of all %llu bytes: sound %llu in %llu messages; %llu screen messages\n",
              static_cast<unsigned long long>(all), static_cast<unsigned long long>(sound),
              static_cast<unsigned long long>(sounds), static_cast<unsigned long long>(screens));
  std::printf("rooms %d, pages %d, throws %d\n", roomCount, roomCount * (kPlayers + kSpectators),
              throws);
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
  std::printf("bytes a second at rest: %.1f (all %d pages together)\n",
              static_cast<double>(after - before) / restSeconds,
              roomCount * (kPlayers + kSpectators));
  std::printf("memory per room: %.0f KiB (server %ld KiB bare, %ld KiB with the rooms)\n",
              static_cast<double>(restRss - bareRss) / roomCount, bareRss, restRss);
  std::printf("processor at rest: %.2f %% of one core over %.1f s\n",
              100.0 * static_cast<double>(restEndCpu - restStartCpu) / static_cast<double>(ticks) /
                  restSeconds,
              restSeconds);
  (void)playRss;
  (void)bareCpu;
  rooms.clear();
  server.reset();
  std::filesystem::remove_all(folder);
  return 0;
}

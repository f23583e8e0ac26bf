// The game server under load, run by hand (it is no test):
//
//   build/release/bench/server_load [ROOMS] [SECONDS]
//
// starts `kegelrace --serve` on the loopback address, makes ROOMS rooms
// (default 200), each with 4 players and 4 spectators at pages of their own,
// brings every room to its board and has the players play for SECONDS
// (default 60), each answering its questions after 300 ms, as people at
// their screens would.  Then everyone rests for 10 s.  It reports the time
// from a throw's key to the first screen message of the throw at every page
// of the room (p50, p99), the bytes each page receives for a move (a throw
// to the next), the bytes a second at rest, the server's memory for each room
// and its processor time at rest.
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
constexpr auto kThinking = std::chrono::milliseconds(300);

struct Room {
  std::string code;
  std::vector<std::unique_ptr<RoomClient>> pages;  // the seats, then the spectators
  std::unique_ptr<boost::asio::steady_timer> timer;
  std::uint64_t answered = 0;
  bool playing = false;       // past the names
  bool resting = false;       // the players have stopped
  Clock::time_point keyAt{};  // of the throw whose screen is awaited
  std::vector<bool> awaiting;
  std::vector<bool> awaitingTaken;
  std::uint64_t bytesAtThrow = 0;
  int throws = 0;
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

}  // namespace

int main(int argc, char** argv) {
  const int roomCount = argc > 1 ? std::atoi(argv[1]) : 200;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  const auto folder = kegel::testing::MakeTemporaryDirectory();
  std::filesystem::create_directories(folder / "page");
  std::ofstream(folder / "page/index.html") << "<!doctype html>\n";
  kegel::testing::ServerProcess server(
      folder / "rooms", folder / "page",
      {"rooms=1000", "connections=20000", "new-room-rate=100000", "clock=45296"});
  const int pid = server.Pid();
  const auto [bareRss, bareCpu] = Usage(pid);

  boost::asio::io_context io;
  std::vector<std::unique_ptr<Room>> rooms;
  std::vector<double> latencies;
  std::vector<double> moveBytes;
  std::vector<double> taken;
  for (int r = 0; r < roomCount; ++r) {
    auto room = std::make_unique<Room>();
    room->code = NewRoom(server.Port());
    room->awaiting.assign(kPlayers + kSpectators, false);
    room->awaitingTaken.assign(kPlayers + kSpectators, false);
    for (int i = 0; i < kPlayers + kSpectators; ++i) {
      auto page = std::make_unique<RoomClient>(io);
      const std::string query = "room=" + room->code + (i >= kPlayers ? "&watch=1" : "");
      if (!page->Connect("127.0.0.1", server.Port(), query)) {
        std::cerr << "server_load: cannot join: " << page->problem << "\n";
        return 1;
      }
      room->pages.push_back(std::move(page));
    }
    room->timer = std::make_unique<boost::asio::steady_timer>(io);
    rooms.push_back(std::move(room));
  }
  // Each page notes the first screen after an awaited throw.
  for (auto& owned : rooms) {
    Room* room = owned.get();
    for (std::size_t i = 0; i < room->pages.size(); ++i) {
      RoomClient* page = room->pages[i].get();
      auto screens = std::make_shared<std::uint64_t>(0);
      auto questions = std::make_shared<std::uint64_t>(0);
      page->onMessage = [room, page, i, screens, questions, &latencies, &taken] {
        if (page->questions != *questions) {
          *questions = page->questions;
          if (room->awaitingTaken[i]) {
            room->awaitingTaken[i] = false;
            taken.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - room->keyAt).count());
          }
        }
        if (page->screenMessages != *screens) {
          *screens = page->screenMessages;
          if (room->awaiting[i]) {
            room->awaiting[i] = false;
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - room->keyAt).count());
          }
        }
      };
    }
  }
  const auto answerAll = [&] {
    for (auto& owned : rooms) {
      Room& room = *owned;
      RoomClient& watcher = *room.pages[kPlayers];
      if (watcher.questions == room.answered || room.resting) continue;
      room.answered = watcher.questions;
      const AskedLine asked = ParseAsked(watcher.question);
      if (asked.kind == "none") continue;
      const int seat = asked.seat == 0 ? 1 : asked.seat;
      const bool realThrow =
          asked.kind == "throw" &&
          std::find(asked.keys.begin(), asked.keys.end(), "k") != asked.keys.end();
      const bool delay = room.playing;
      if (asked.kind == "throw") room.playing = true;
      const std::uint64_t question = watcher.questions;
      Room* target = &room;
      const auto answer = [target, asked, seat, realThrow, question, &moveBytes] {
        if (target->pages[kPlayers]->questions != question || target->resting) return;
        if (realThrow) {
          const std::uint64_t now = Received(*target);
          if (target->throws++ > 0) {
            moveBytes.push_back(static_cast<double>(now - target->bytesAtThrow) /
                                static_cast<double>(target->pages.size()));
          }
          target->bytesAtThrow = now;
          target->keyAt = Clock::now();
          std::fill(target->awaiting.begin(), target->awaiting.end(), true);
          std::fill(target->awaitingTaken.begin(), target->awaitingTaken.end(), true);
        }
        for (const std::string& key : AnswerOf(asked, kPlayers)) {
          target->pages[static_cast<std::size_t>(seat - 1)]->Key(key);
        }
      };
      if (delay) {
        room.timer->expires_after(kThinking);
        room.timer->async_wait([answer](boost::system::error_code error) {
          if (!error) answer();
        });
      } else {
        answer();
      }
    }
  };
  const auto run = [&](std::chrono::seconds span, bool answering) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
      io.restart();
      io.run_for(std::chrono::milliseconds(5));
      if (answering) answerAll();
    }
  };
  std::cerr << "server_load: " << roomCount << " rooms of " << kPlayers << " players and "
            << kSpectators << " spectators; playing for " << seconds << " s\n";
  run(std::chrono::seconds(seconds), true);
  for (auto& room : rooms) room->resting = true;
  // What was on its way arrives; then ten seconds of rest.
  run(std::chrono::seconds(3), false);
  std::uint64_t before = 0;
  for (const auto& room : rooms) before += Received(*room);
  const auto [playRss, restStartCpu] = Usage(pid);
  const auto restStart = Clock::now();
  run(std::chrono::seconds(10), false);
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
  std::printf("of all %llu bytes: sound %llu in %llu messages; %llu screen messages\n",
              static_cast<unsigned long long>(all), static_cast<unsigned long long>(sound),
              static_cast<unsigned long long>(sounds), static_cast<unsigned long long>(screens));
  std::printf("rooms %d, pages %d, throws %d\n", roomCount, roomCount * (kPlayers + kSpectators),
              throws);
  std::printf("key to every page's screen: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms (%zu samples)\n",
              Percentile(latencies, 0.5), Percentile(latencies, 0.9), Percentile(latencies, 0.99),
              latencies.size());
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
  return 0;
}

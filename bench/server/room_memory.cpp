// What rooms cost in memory and threads, run by hand (it is no test):
//
//   build/release/bench/room_memory [ROOMS] [SPEED] [AT]
//
// makes ROOMS rooms (default 200) in this process through the rooms' own
// interface, each with 4 players and 4 spectators as in-process connections
// that keep nothing of what they are sent, plays every room up to the first
// question of the kind AT (default throw: the board, a text screen; opening:
// the opening's graphics screen) at SPEED times real time (default 20), and
// reports the process's resident and virtual memory and its threads before
// and after, for each room.  The connections' sockets and output queues are
// not in it: the measure is what a room itself holds.  The allocator is set up
// as kegelrace --serve sets it up (app/serve.cpp).
#include <malloc.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/serve.h"
#include "hostkit/input/key_names.h"
#include "hosts/server/room/room.h"
#include "tests/support/room_table.h"
#include "tests/support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using kegel::testing::AnswerOf;
using kegel::testing::AskedLine;
using kegel::testing::ParseAsked;

constexpr int kPlayers = 4;
constexpr int kSpectators = 4;
constexpr auto kLimit = std::chrono::minutes(10);

// A page that keeps only the last question the room asked.
class Page final : public kegel::RoomClient {
 public:
  void Send(std::shared_ptr<const std::string> message, bool binary) override {
    if (binary || message->rfind("1 question ", 0) != 0) return;
    std::lock_guard lock(mutex_);
    question_ = message->substr(2);
    ++questions_;
  }
  // Screens are the connections' to keep; this page keeps none.
  void Show(const kegel::RoomScreen&) override {}
  void Drop(const std::string&) override {}

  // The question asked since `seen` questions, if any.
  bool NewQuestion(std::uint64_t& seen, std::string& question) {
    std::lock_guard lock(mutex_);
    if (questions_ == seen) return false;
    seen = questions_;
    question = question_;
    return true;
  }

 private:
  std::mutex mutex_;
  std::string question_;
  std::uint64_t questions_ = 0;
};

struct Measured {
  long residentKiB = 0;
  long virtualKiB = 0;
  long threads = 0;
};

Measured Measure() {
  Measured measured;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) measured.residentKiB = std::stol(line.substr(6));
    if (line.rfind("VmSize:", 0) == 0) measured.virtualKiB = std::stol(line.substr(7));
    if (line.rfind("Threads:", 0) == 0) measured.threads = std::stol(line.substr(8));
  }
  return measured;
}

struct TestRoom {
  std::shared_ptr<kegel::Room> room;
  std::vector<std::shared_ptr<Page>> pages;  // the seats, then the spectators
  std::uint64_t seen = 0;
  bool there = false;
};

// Answers each room's new question as its people would; true once every room
// has asked its first question of the kind `at`.
bool AnswerAll(std::vector<TestRoom>& rooms, const std::string& at) {
  bool all = true;
  for (TestRoom& test : rooms) {
    if (test.there) continue;
    all = false;
    std::string line;
    if (!test.pages.back()->NewQuestion(test.seen, line)) continue;
    const AskedLine asked = ParseAsked(line);
    if (asked.kind == at) {
      test.there = true;
      continue;
    }
    const int seat = asked.seat == 0 ? 1 : asked.seat;
    for (const std::string& name : AnswerOf(asked, kPlayers)) {
      if (const auto key = kegel::KeyFromName(name)) {
        test.room->Key(test.pages[static_cast<std::size_t>(seat - 1)].get(), *key);
      }
    }
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  const int roomCount = argc > 1 ? std::atoi(argv[1]) : 200;
  const int speed = argc > 2 ? std::atoi(argv[2]) : 20;
  const std::string at = argc > 3 ? argv[3] : "throw";
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const auto folder = kegel::testing::MakeTemporaryDirectory();
  boost::asio::io_context io;
  kegel::ServerSettings settings;
  settings.speed = speed;
  const kegel::Room::Surroundings surroundings{
      io, settings, kegel::MakeRoomGame, kegel::testing::ShippedData(), [](const std::string&) {}};

  const Measured bare = Measure();
  std::vector<TestRoom> rooms;
  for (int r = 0; r < roomCount; ++r) {
    const std::string code = "room" + std::to_string(r);
    TestRoom test;
    auto made = kegel::Room::Create(surroundings, code, folder / code, 45296);
    if (!made) {
      std::cerr << "room_memory: room " << r << " was not made: " << made.Why() << "\n";
      return 1;
    }
    test.room = *made;
    for (int i = 0; i < kPlayers + kSpectators; ++i) {
      auto page = std::make_shared<Page>();
      test.room->Join(page, "", i >= kPlayers, 0);
      test.pages.push_back(std::move(page));
    }
    rooms.push_back(std::move(test));
  }
  const auto end = Clock::now() + kLimit;
  while (!AnswerAll(rooms, at)) {
    if (Clock::now() > end) {
      std::cerr << "room_memory: not every room came to its first " << at << " question\n";
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The rooms settle at their question.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const Measured full = Measure();
  const double count = static_cast<double>(roomCount);
  std::printf("rooms %d, pages %d, at the first %s question\n", roomCount,
              roomCount * (kPlayers + kSpectators), at.c_str());
  std::printf("resident per room: %.0f KiB (process %ld KiB bare, %ld KiB with the rooms)\n",
              static_cast<double>(full.residentKiB - bare.residentKiB) / count, bare.residentKiB,
              full.residentKiB);
  std::printf("virtual per room: %.0f KiB\n",
              static_cast<double>(full.virtualKiB - bare.virtualKiB) / count);
  std::printf("threads per room: %.2f (process %ld bare, %ld with the rooms)\n",
              static_cast<double>(full.threads - bare.threads) / count, bare.threads, full.threads);
  for (TestRoom& test : rooms) test.room->Close(true);
  rooms.clear();
  std::filesystem::remove_all(folder);
  return 0;
}

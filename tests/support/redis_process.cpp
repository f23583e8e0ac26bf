/*
 * Runs a private redis-server as a child process for as long as the object lives. The constructor
 * writes a configuration file into the folder, and Start launches the server with it and pings
 * until it answers. Restart reuses that same file, so port and data carry over.
 */
#include "tests/support/redis_process.h"

#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>

#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

constexpr const char* kRedisServer = "/usr/bin/redis-server";

RedisLink LinkTo(unsigned short port) {
  return RedisLink(RedisAddress{"127.0.0.1", port, 0}, std::chrono::seconds(2));
}

}  // namespace

bool HaveRedis() {
  return std::filesystem::exists(kRedisServer);
}

RedisProcess::RedisProcess() : RedisProcess(MakeTemporaryDirectory()) {
  ownFolder_ = true;
}

RedisProcess::RedisProcess(std::filesystem::path folder, const std::string& bind)
    : folder_(std::move(folder)), port_(FreeLoopbackPort()) {
  std::filesystem::create_directories(folder_);
  // The temporary stream is closed at the end of this statement, so the configuration is complete
  // before Start hands it to the server.
  std::ofstream(folder_ / "redis.conf")
      << "bind " << bind << "\nport " << port_ << "\ndir " << folder_.string()
      << "\nappendonly yes\nappendfsync always\nsave \"\"\n"
         "daemonize no\nlogfile "
      << (folder_ / "redis.log").string() << "\n";
  Start();
}

RedisProcess::~RedisProcess() {
  // The server must be down before its folder goes, as it keeps its log and data there.
  process_.Stop();
  std::error_code ignored;
  if (ownFolder_) std::filesystem::remove_all(folder_, ignored);
}

std::string RedisProcess::Url(const std::string& host) const {
  return "redis://" + host + ":" + std::to_string(port_);
}

bool RedisProcess::Start() {
  if (!process_.Start({kRedisServer, (folder_ / "redis.conf").string()})) return false;
  // It is up once it answers.
  RedisLink link = LinkTo(port_);
  // At least 500 times 20 ms, ten seconds, pass before it gives up.
  for (int tries = 0; tries < 500; ++tries) {
    const auto reply = link.Call({"PING"});
    if (reply && reply->kind == RedisReply::Kind::kText) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool RedisProcess::Restart() {
  process_.Stop();
  return Start();
}

std::vector<std::string> RedisProcess::List(const std::string& key) const {
  RedisLink link = LinkTo(port_);
  // Indexes 0 to -1 span the whole list; no reply gives an empty vector, just as a missing key
  // does.
  const auto reply = link.Call({"LRANGE", key, "0", "-1"});
  std::vector<std::string> items;
  if (!reply) return items;
  for (const auto& item : reply->items) items.push_back(item.value_or(""));
  return items;
}

}  // namespace kegel::testing

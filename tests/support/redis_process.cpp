#include "tests/support/redis_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <fstream>
#include <thread>

#include "hosts/server/store/redis_link.h"

namespace kegel::testing {
namespace {

constexpr const char* kRedisServer = "/usr/bin/redis-server";

unsigned short FreeLoopbackPort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor acceptor(
      io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

RedisLink LinkTo(unsigned short port) {
  return RedisLink(RedisAddress{"127.0.0.1", port, 0}, std::chrono::seconds(2));
}

}  // namespace

bool HaveRedis() {
  return std::filesystem::exists(kRedisServer);
}

RedisProcess::RedisProcess(std::filesystem::path folder, const std::string& bind)
    : folder_(std::move(folder)), port_(FreeLoopbackPort()) {
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "redis.conf")
      << "bind " << bind << "\nport " << port_ << "\ndir " << folder_.string()
      << "\nappendonly yes\nappendfsync always\nsave \"\"\n"
         "daemonize no\nlogfile "
      << (folder_ / "redis.log").string() << "\n";
  Start();
}

RedisProcess::~RedisProcess() {
  Stop();
}

std::string RedisProcess::Url(const std::string& host) const {
  return "redis://" + host + ":" + std::to_string(port_);
}

bool RedisProcess::Start() {
  std::string program = kRedisServer;
  std::string conf = (folder_ / "redis.conf").string();
  char* argv[] = {program.data(), conf.data(), nullptr};
  if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0) {
    pid_ = -1;
    return false;
  }
  // It is up once it answers.
  RedisLink link = LinkTo(port_);
  for (int tries = 0; tries < 500; ++tries) {
    const auto reply = link.Call({"PING"});
    if (reply && reply->kind == RedisReply::Kind::kText) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void RedisProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool RedisProcess::Restart() {
  Stop();
  return Start();
}

std::vector<std::string> RedisProcess::List(const std::string& key) const {
  RedisLink link = LinkTo(port_);
  const auto reply = link.Call({"LRANGE", key, "0", "-1"});
  std::vector<std::string> items;
  if (!reply) return items;
  for (const auto& item : reply->items) items.push_back(item.value_or(""));
  return items;
}

}  // namespace kegel::testing

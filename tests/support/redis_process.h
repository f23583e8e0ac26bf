#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "hosts/server/store/redis_link.h"
#include "os/result.h"
#include "tests/support/child_process.h"

namespace kegel::testing {

// A redis-server of the test's own on a free port of the loopback address
// (of the addresses `bind` names, all of 127.0.0.0/8), its files in
// `folder`, every write on the disk before it answers (appendonly,
// appendfsync always), as the servers' store needs it.  It is stopped with
// SIGTERM at its end.
class RedisProcess {
 public:
  // In a fresh temporary folder of its own, removed at its end.
  RedisProcess();
  explicit RedisProcess(std::filesystem::path folder, const std::string& bind = "127.0.0.1");
  ~RedisProcess();
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  bool Started() const { return process_.Started(); }
  // redis://HOST:PORT
  std::string Url(const std::string& host = "127.0.0.1") const;
  // Its URL on 127.0.0.1 as a store reads it.
  Result<RedisAddress> Address() const { return ParseRedisAddress(Url()); }
  unsigned short Port() const { return port_; }
  // Stops it with SIGTERM and starts it again on the same port and files.
  bool Restart();
  // The list at `key`, by LRANGE.
  std::vector<std::string> List(const std::string& key) const;

 private:
  bool Start();

  std::filesystem::path folder_;
  bool ownFolder_ = false;
  unsigned short port_ = 0;
  ChildProcess process_;
};

// Whether the system has a redis-server to start.
bool HaveRedis();

}  // namespace kegel::testing

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kegel::testing {

// A redis-server of the test's own on a free port of the loopback address
// (of the addresses `bind` names, all of 127.0.0.0/8), its files in
// `folder`, every write on the disk before it answers (appendonly,
// appendfsync always), as the servers' store needs it.
class RedisProcess {
 public:
  explicit RedisProcess(std::filesystem::path folder, const std::string& bind = "127.0.0.1");
  ~RedisProcess();
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // redis://HOST:PORT
  std::string Url(const std::string& host = "127.0.0.1") const;
  unsigned short Port() const { return port_; }
  // Stops it with SIGTERM and starts it again on the same port and files.
  bool Restart();
  // The list at `key`, by LRANGE.
  std::vector<std::string> List(const std::string& key) const;

 private:
  bool Start();
  void Stop();

  std::filesystem::path folder_;
  unsigned short port_ = 0;
  int pid_ = -1;
};

// Whether the system has a redis-server to start.
bool HaveRedis();

}  // namespace kegel::testing

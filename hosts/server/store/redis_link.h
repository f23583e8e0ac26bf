#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "os/result.h"

struct redisContext;

namespace kegel {

// Where a Redis server is: redis://HOST:PORT[/DB].
struct RedisAddress {
  std::string host;
  int port = 6379;
  int database = 0;
};
Result<RedisAddress> ParseRedisAddress(const std::string& url);

// A reply of Redis, as far as this server's commands need it.
struct RedisReply {
  enum class Kind { kNil, kInteger, kText, kList, kError };
  Kind kind = Kind::kNil;
  long long integer = 0;
  std::string text;                               // of a text, a status or an error
  std::vector<std::optional<std::string>> items;  // of a list
};

// One connection to Redis, shared by the threads that call it one at a time,
// and made again after it fails.  No reply waits longer than `timeout`.
class RedisLink {
 public:
  RedisLink(RedisAddress address, std::chrono::milliseconds timeout);
  ~RedisLink();
  RedisLink(const RedisLink&) = delete;
  RedisLink& operator=(const RedisLink&) = delete;

  // Sends one command, each word an argument as it is (no quoting); nothing
  // when Redis could not be reached or did not answer in time.
  std::optional<RedisReply> Call(const std::vector<std::string>& words);

 private:
  bool Connect();
  void Drop();

  const RedisAddress address_;
  const std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  redisContext* context_ = nullptr;  // under mutex_
};

}  // namespace kegel

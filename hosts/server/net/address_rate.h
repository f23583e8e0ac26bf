#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace kegel {

// Counts what each network address does in a minute (rooms it makes, room
// codes it tries that name no room), so that one address cannot make rooms
// without end or guess at codes quickly.  It forgets an address a minute
// after its first count, and keeps at most a bounded number of them.
class AddressRate {
 public:
  using Clock = std::chrono::steady_clock;
  explicit AddressRate(std::size_t perMinute) : perMinute_(perMinute) {}

  // Whether `address` is still under the limit; counts one when it is.
  bool Allow(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Window {
    Clock::time_point start;
    std::size_t count = 0;
  };
  Window& WindowOf(const std::string& address, Clock::time_point now);

  std::size_t perMinute_;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace kegel

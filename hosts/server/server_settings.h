#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/result.h"

namespace kegel {

// The server's limits and times, each with a default that suits a server for
// family and friends; `--set NAME=VALUE` changes one.
struct ServerSettings {
  std::chrono::seconds hold{120};      // hold: a dropped person's seat is kept this long
  std::chrono::seconds idle{1800};     // idle: a room nobody is in closes after this
  std::chrono::seconds unjoined{300};  // unjoined: so does a room no person ever took a seat in
  std::chrono::seconds timeout{30};    // timeout: a request or a download that stalls
  // lease: with a room store, how long a room's lease lasts unrenewed, which
  // is how long its rooms wait after a server has died
  std::chrono::seconds lease{5};
  std::size_t rooms = 500;         // rooms
  std::size_t connections = 4000;  // connections, page downloads included
  // connections-per-address: the share of them one client address may hold
  std::size_t connectionsPerAddress = 64;
  std::size_t spectators = 16;       // spectators, in each room
  std::size_t messageBytes = 256;    // message-bytes: the largest message a page may send
  std::size_t messageRate = 40;      // message-rate: messages a second from one page
  std::size_t newRoomRate = 5;       // new-room-rate: rooms made or missed a minute by one address
  std::size_t threads = 0;           // threads: for connections (0: one a processor, up to 8)
  std::string codePrefix;            // code-prefix: what this server's room codes start with
  std::vector<std::string> origins;  // origin: an origin allowed besides the server's own
  // hosts: the Host values requests may name, in small letters (a rebound
  // name of another site names none of them); none set: the listen
  // address's own, which the server fills in as it starts.
  std::vector<std::string> hosts;
  // trusted-proxies: the addresses of proxies in front of the server, whose
  // word on the client's address (X-Forwarded-For, X-Real-IP) is taken.
  std::vector<std::string> trustedProxies;
  // For tests and measurements: how many times as fast as real time the
  // rooms' games run (speed), and a fixed time of day for new rooms (clock,
  // seconds since midnight), which makes their games repeatable.
  int speed = 1;
  std::optional<double> clockSeconds;
};

// Applies one NAME=VALUE; an error sentence when the name or value is wrong.
Result<void> ApplyServerSetting(ServerSettings& settings, std::string_view assignment);

}  // namespace kegel

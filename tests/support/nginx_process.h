#pragma once

#include <filesystem>
#include <string>

#include "tests/support/child_process.h"

namespace kegel::testing {

// Where an nginx in front of game servers sends the requests: the maps and
// upstreams of its http block, what its one location passes the requests to,
// and more lines of that location.
struct NginxRoutes {
  std::string http;
  std::string target;
  std::string location;
};

// nginx in front of game servers on the loopback address, as the README sets
// it up without TLS: it passes each request, and the WebSocket it upgrades
// to, unbuffered to where `routes` send it, with the name the page asked for
// and the client's address.  Its files are in `folder`; `workers` processes
// of at most `connections` connections each.
class NginxProcess {
 public:
  NginxProcess(const std::filesystem::path& folder, const NginxRoutes& routes, int workers = 1,
               int connections = 512);

  bool Started() const { return process_.Started(); }
  unsigned short Port() const { return port_; }

 private:
  unsigned short port_;
  ChildProcess process_;
};

}  // namespace kegel::testing

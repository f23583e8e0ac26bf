/*
 * Builds the nginx routes that keep a room on one server and hands them to NginxProcess, which
 * writes the configuration and starts nginx.
 */
#include "tests/support/hashing_nginx.h"

#include <string>

namespace kegel::testing {
namespace {

NginxRoutes HashedByRoomCode(const std::vector<unsigned short>& ports) {
  NginxRoutes routes;
  // A missing `room` argument or `new` hashes by the request's own id, so such requests spread
  // out; `?room=AB` hashes by `AB` each time.
  routes.http =
      R"(  map $arg_room $kegel_room { '' $request_id; new $request_id; default $arg_room; }
  upstream kegel {
    hash $kegel_room consistent;
)";
  for (unsigned short port : ports) {
    routes.http +=
        "    server 127.0.0.1:" + std::to_string(port) + " max_fails=1 fail_timeout=5s;\n";
  }
  routes.http += "  }\n";
  routes.target = "http://kegel";
  routes.location = "      proxy_next_upstream error timeout;\n      proxy_connect_timeout 2s;\n";
  return routes;
}

}  // namespace

HashingNginx::HashingNginx(const std::filesystem::path& folder,
                           const std::vector<unsigned short>& ports, int workers, int connections)
    : NginxProcess(folder, HashedByRoomCode(ports), workers, connections) {}

}  // namespace kegel::testing

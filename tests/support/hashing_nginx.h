#pragma once

#include <filesystem>
#include <vector>

#include "tests/support/nginx_process.h"

namespace kegel::testing {

// nginx in front of the servers at `ports` on the loopback address, as the
// README sets it up: a room's connections go to the server its code hashes
// to, and to the next when that one is down; new rooms are spread by the
// request.  Its files are in `folder`; `workers` processes of at most
// `connections` connections each.
class HashingNginx : public NginxProcess {
 public:
  HashingNginx(const std::filesystem::path& folder, const std::vector<unsigned short>& ports,
               int workers = 1, int connections = 512);
};

}  // namespace kegel::testing

#include "tests/support/hashing_nginx.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <fstream>
#include <string>

namespace kegel::testing {
namespace {

unsigned short FreePort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor acceptor(
      io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

}  // namespace

HashingNginx::HashingNginx(const std::filesystem::path& folder,
                           const std::vector<unsigned short>& ports, int workers, int connections)
    : port_(FreePort()) {
  std::filesystem::create_directories(folder / "logs");
  std::ofstream conf(folder / "nginx.conf");
  // Each connection of a page takes two files: the page's and the server's.
  conf << "worker_processes " << workers << ";\nworker_rlimit_nofile " << 2 * connections + 64
       << ";\ndaemon off;\nerror_log " << (folder / "logs/error.log").string() << ";\npid "
       << (folder / "nginx.pid").string() << ";\nevents { worker_connections " << connections
       << R"(; }
http {
  access_log off;
  client_body_temp_path )"
       << (folder / "body").string() << ";\n  proxy_temp_path " << (folder / "proxy").string()
       << R"(;
  map $http_upgrade $connection_upgrade { default upgrade; '' close; }
  map $arg_room $kegel_room { '' $request_id; new $request_id; default $arg_room; }
  upstream kegel {
    hash $kegel_room consistent;
)";
  for (unsigned short port : ports) {
    conf << "    server 127.0.0.1:" << port << " max_fails=1 fail_timeout=5s;\n";
  }
  conf << "  }\n  server {\n    listen 127.0.0.1:" << port_ << R"(;
    location / {
      proxy_pass http://kegel;
      proxy_next_upstream error timeout;
      proxy_connect_timeout 2s;
      proxy_http_version 1.1;
      proxy_set_header Upgrade $http_upgrade;
      proxy_set_header Connection $connection_upgrade;
      proxy_set_header Host $host;
      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
      proxy_buffering off;
      proxy_read_timeout 1h;
    }
  }
}
)";
  conf.close();
  std::string path = (folder / "nginx.conf").string();
  std::string prefix = folder.string();
  std::vector<char*> argv = {const_cast<char*>("/usr/sbin/nginx"),
                             const_cast<char*>("-p"),
                             prefix.data(),
                             const_cast<char*>("-c"),
                             path.data(),
                             nullptr};
  if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
}

HashingNginx::~HashingNginx() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace kegel::testing

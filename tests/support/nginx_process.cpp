/*
 * Writes an nginx configuration into the given folder and starts nginx on it, all in the
 * constructor; the ChildProcess member stops nginx when the object is destroyed.
 */
#include "tests/support/nginx_process.h"

#include <fstream>

namespace kegel::testing {

NginxProcess::NginxProcess(const std::filesystem::path& folder, const NginxRoutes& routes,
                           int workers, int connections)
    : port_(FreeLoopbackPort()) {
  // Makes `folder` too when it is absent; nginx does not create the directory of its error log.
  std::filesystem::create_directories(folder / "logs");
  // `daemon off` keeps nginx in the spawned process, so the pid that ChildProcess holds is the one
  // to signal. With 512 connections the file limit is 2 * 512 + 64 = 1088.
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
)" << routes.http
       << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    location / {\n      proxy_pass "
       << routes.target << ";\n"
       << routes.location << R"(      proxy_http_version 1.1;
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
  // Flushes the buffered text, so nginx reads the whole configuration when it starts.
  conf.close();
  process_.Start(
      {"/usr/sbin/nginx", "-p", folder.string(), "-c", (folder / "nginx.conf").string()});
}

}  // namespace kegel::testing

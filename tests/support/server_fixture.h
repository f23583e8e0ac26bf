#pragma once

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/server/server.h"

namespace kegel::testing {

// A game server in the test's own process, on a free port of the loopback
// address, with its rooms and a small page in a fresh folder; it serves on a
// thread of its own until Stop() or the end of the test.
class TestServer {
 public:
  // `settings`: NAME=VALUE words as --set takes them.
  explicit TestServer(const std::vector<std::string>& settings = {},
                      std::filesystem::path folder = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  void Stop();
  Server& Get() { return *server_; }
  unsigned short Port() const { return server_->Port(); }
  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path Page() const { return folder_ / "page"; }
  std::filesystem::path Rooms() const { return folder_ / "rooms"; }
  // A new room's code.
  std::string NewRoom(const std::string& address = "test");

 private:
  std::filesystem::path folder_;
  std::unique_ptr<Server> server_;
  std::thread thread_;
};

// A kegelrace --serve process on a free port; SIGKILL ends it.  `options`
// are more words of its command line.
class ServerProcess {
 public:
  ServerProcess(const std::filesystem::path& rooms, const std::filesystem::path& page,
                const std::vector<std::string>& settings,
                const std::vector<std::string>& options = {});
  ~ServerProcess();
  unsigned short Port() const { return port_; }
  int Pid() const { return pid_; }
  // Sends `signal` and waits for the process to end, at most half a minute
  // (then SIGKILL ends it); false when it did not end by the signal in time.
  bool Kill(int signal = SIGKILL);

 private:
  int pid_ = -1;
  unsigned short port_ = 0;
};

// The program's path, for tests that start it.
std::filesystem::path ProgramPath();

// A room made the way a browser makes one, over HTTP to whatever listens at
// `port` on the loopback address (a server or a proxy in front of one), with
// `host` as the request's Host (by default 127.0.0.1 with the port): its
// code, empty when no room was made.
std::string NewRoomOverHttp(unsigned short port, const std::string& host = "");

// Replays `recording` headless in a fresh game directory; what it said on
// standard error (nothing when the replay came to the recording's end).
std::string ReplayProblems(const std::filesystem::path& recording);

}  // namespace kegel::testing

#pragma once

#include <memory>

namespace kegel::bench {

// The least a WebSocket server on the same library can do for a room's
// pages: every message one page sends goes to every page of the same room (its
// address up to the first `&`), at once, from up to four threads.  It shows the floor under
// the game server's times, measured with the same pages in the same run.
class EchoServer {
 public:
  EchoServer();
  ~EchoServer();
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;

  unsigned short Port() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kegel::bench

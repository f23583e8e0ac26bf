#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kegel {

// The WebSocket to a room of the game server, for a native front end, on a
// thread of its own.  A connection that ends is taken up again by itself
// after a pause that grows from half a second to ten; a ping every ten
// seconds, and a connection that has heard nothing since the last ping by the
// next one, or that has not opened within ten seconds, is given up, so a
// network that has gone silent is noticed within twenty seconds (well inside
// the room's own timeout).  A handshake the server declines for the address
// itself (a client's error) ends the connecting; a server's error is tried
// again as a network's is.  What comes is kept until the front end takes it,
// and `news` (called on the connection's thread) tells it that something
// came.
class RoomConnection {
 public:
  // kRefused: the server declined the handshake with a client's error (400,
  // 404, 421 ...), its status in `data`; no further connection is tried.
  struct Message {
    enum class Kind { kOpened, kText, kBytes, kLost, kRefused };
    Kind kind = Kind::kText;
    std::string data;
  };

  // `hostField` is the request's Host (HOST:PORT); `target` the path and
  // query of the first connection.
  RoomConnection(std::string host, unsigned short port, std::string hostField, std::string target,
                 std::function<void()> news);
  // Ends the connection and its thread.
  ~RoomConnection();
  RoomConnection(const RoomConnection&) = delete;
  RoomConnection& operator=(const RoomConnection&) = delete;

  // From any thread.
  // The path and query of the next connection (the seat's token, the last
  // event seen).
  void SetTarget(std::string target);
  // Sends a text message on the open connection; nothing while there is
  // none.
  void Send(std::string text);
  // No further connection: the open one ends.
  void Finish();
  // Connects again at once, with the shortest pause after it.
  void Reconnect();
  // What came since the last call, in order.
  std::vector<Message> Take();

 private:
  struct Attempt;
  using Clock = std::chrono::steady_clock;

  // On the connection's thread.
  void Connect();
  void Opened(const std::shared_ptr<Attempt>& attempt);
  void Read(const std::shared_ptr<Attempt>& attempt);
  void Write(const std::shared_ptr<Attempt>& attempt);
  void Beat(const std::shared_ptr<Attempt>& attempt);
  // The attempt has ended or is given up: the next is tried after the pause.
  void Lost(const std::shared_ptr<Attempt>& attempt);
  // The server will not take this address: no next attempt.
  void Refused(const std::shared_ptr<Attempt>& attempt, unsigned status);
  void Close(const std::shared_ptr<Attempt>& attempt);
  void Deliver(Message message);

  const std::string host_;
  const std::string port_;
  const std::string hostField_;
  const std::function<void()> news_;
  boost::asio::io_context io_;
  boost::asio::steady_timer retry_;
  // Only on the connection's thread.
  std::shared_ptr<Attempt> current_;
  std::chrono::milliseconds pause_;
  bool finished_ = false;
  std::mutex mutex_;
  std::string target_;          // under mutex_
  std::vector<Message> inbox_;  // under mutex_
  std::thread thread_;
};

}  // namespace kegel

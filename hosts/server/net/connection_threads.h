#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace kegel {

// The threads that serve the connections, each with an io_context of its
// own that only it runs.  A connection lives on one of them: its handlers
// never run at once, with no strand, and what a handler starts completes on
// the same thread, queued there without a lock and without waking another
// thread.  The pages of a room share the thread its code leads to, so that a
// room's frame wakes one thread once, whatever the number of its pages.
class ConnectionThreads {
 public:
  explicit ConnectionThreads(unsigned count);
  ~ConnectionThreads();
  ConnectionThreads(const ConnectionThreads&) = delete;
  ConnectionThreads& operator=(const ConnectionThreads&) = delete;

  // Each in turn, for a new connection.
  boost::asio::io_context& Next();
  // The one for the room of `code`, the same for every page of the room.
  boost::asio::io_context& ForRoom(std::string_view code);

  // Starts the threads; they serve until Stop.
  void Start();
  // Stops every thread, leaving what waits undone, and waits for them.
  void Stop();

 private:
  using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
  std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
  std::vector<Guard> guards_;
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> next_{0};
};

}  // namespace kegel

#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/server/net/page_wakes.h"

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
  // The wakes of the pages of the room of `code`, on the thread that serves
  // them: the same for every page of the room while any holds them.
  std::shared_ptr<PageWakes> WakesFor(const std::string& code);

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
  std::mutex wakesMutex_;
  std::map<std::string, std::weak_ptr<PageWakes>, std::less<>> wakes_;  // under wakesMutex_
  std::size_t pruneAt_ = 0;  // the size of wakes_ that sweeps it again
};

// `socket`, with nothing under way on it, on the thread of `context`.
boost::asio::ip::tcp::socket MovedTo(boost::asio::io_context& context,
                                     boost::asio::ip::tcp::socket socket);

}  // namespace kegel

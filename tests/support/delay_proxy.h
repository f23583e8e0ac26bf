#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kegel::testing {

// A TCP proxy on a free port of the loopback address, to another port there,
// that holds every piece of data it passes on for 100 ms, give or take 50
// (in order, each direction on its own), and that can cut every connection
// through it at once, as a bad network does.  It runs on a thread of its own.
class DelayProxy {
 public:
  explicit DelayProxy(unsigned short target);
  ~DelayProxy();
  unsigned short Port() const { return port_; }
  // Ends every connection through it now.
  void CutAll();

  class Link;

 private:
  void Accept();

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  unsigned short target_;
  unsigned short port_ = 0;
  std::mutex mutex_;
  std::vector<std::weak_ptr<Link>> links_;
  std::thread thread_;
};

}  // namespace kegel::testing

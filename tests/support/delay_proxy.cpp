/*
 * Accepts connections on a loopback port and relays each to the target port, holding every piece
 * for a random time. A Link reads from both sockets at once; each piece read joins its direction's
 * queue with a due time, and Send works through that queue with one timer and one write at a time.
 * All socket work runs on the proxy's thread; only the list of links is shared with callers, under
 * the mutex.
 */
#include "tests/support/delay_proxy.h"

#include <array>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <deque>
#include <random>

namespace kegel::testing {

using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// One connection through the proxy: the two sockets and, for each direction,
// the pieces waiting for their time.
class DelayProxy::Link : public std::enable_shared_from_this<Link> {
 public:
  Link(boost::asio::io_context& io, tcp::socket client)
      : io_(io), sides_{std::move(client), tcp::socket(io)} {}

  void Start(const tcp::endpoint& target) {
    // Each pending handler holds a shared_ptr to its link and links_ holds only weak ones, so a
    // link lives until its last handler is done.
    sides_[1].async_connect(target, [self = shared_from_this()](boost::system::error_code error) {
      if (error) return self->Cut();
      self->Read(0);
      self->Read(1);
    });
  }

  void Cut() {
    // Errors are dropped because several handlers may each cut the same link, and later cuts find
    // the sockets closed.
    boost::system::error_code ignored;
    for (tcp::socket& side : sides_) {
      side.shutdown(tcp::socket::shutdown_both, ignored);
      side.close(ignored);
    }
  }

 private:
  struct Piece {
    Clock::time_point due;
    std::string bytes;
  };
  struct Direction {
    std::array<char, 16384> buffer{};
    std::deque<Piece> waiting;
    Clock::time_point last{};
    bool sending = false;
    std::unique_ptr<boost::asio::steady_timer> timer;
  };

  void Read(int from) {
    Direction& direction = directions_[from];
    sides_[from].async_read_some(
        boost::asio::buffer(direction.buffer),
        [self = shared_from_this(), from](boost::system::error_code error, std::size_t size) {
          if (error) return self->Cut();
          Direction& d = self->directions_[from];
          const auto delay =
              std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 150)(self->random_));
          // A piece is never due before the one ahead of it: one read at 0 ms with a delay of 150
          // is due at 150, so one read at 20 with a delay of 50 waits until 150, not 70.
          d.last = std::max(d.last, Clock::now() + delay);
          d.waiting.push_back({d.last, std::string(d.buffer.data(), size)});
          // Starts a send chain only if none is running, as two writes on one socket could mix
          // their bytes.
          if (!d.sending) self->Send(from);
          self->Read(from);
        });
  }

  void Send(int from) {
    Direction& direction = directions_[from];
    if (direction.waiting.empty()) {
      direction.sending = false;
      return;
    }
    direction.sending = true;
    direction.timer =
        std::make_unique<boost::asio::steady_timer>(io_, direction.waiting.front().due);
    direction.timer->async_wait([self = shared_from_this(), from](boost::system::error_code error) {
      if (error) return;
      Direction& d = self->directions_[from];
      boost::asio::async_write(self->sides_[1 - from], boost::asio::buffer(d.waiting.front().bytes),
                               [self, from](boost::system::error_code written, std::size_t) {
                                 if (written) return self->Cut();
                                 // Popped only now, since the write uses the piece's own bytes;
                                 // pieces added meanwhile leave a deque's elements in place.
                                 self->directions_[from].waiting.pop_front();
                                 self->Send(from);
                               });
    });
  }

  boost::asio::io_context& io_;
  std::array<tcp::socket, 2> sides_;
  std::array<Direction, 2> directions_;
  std::minstd_rand random_{12345};
};

DelayProxy::DelayProxy(unsigned short target)
    : acceptor_(io_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
      target_(target) {
  // Port 0 lets the system choose, so the real port is read back.
  port_ = acceptor_.local_endpoint().port();
  Accept();
  // Started after Accept, because run() returns at once when it has no work.
  thread_ = std::thread([this] { io_.run(); });
}

DelayProxy::~DelayProxy() {
  boost::asio::post(io_, [this] {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
  });
  CutAll();
  io_.stop();
  thread_.join();
}

void DelayProxy::Accept() {
  acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
    if (error) return;
    auto link = std::make_shared<Link>(io_, std::move(socket));
    {
      std::lock_guard lock(mutex_);
      links_.push_back(link);
    }
    link->Start(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), target_));
    Accept();
  });
}

void DelayProxy::CutAll() {
  std::vector<std::shared_ptr<Link>> live;
  {
    std::lock_guard lock(mutex_);
    for (auto& weak : links_) {
      if (auto link = weak.lock()) live.push_back(link);
    }
    links_.clear();
  }
  // Sockets may not be used from two threads at once, so the cutting is posted to the proxy's
  // thread; the copied list keeps the links alive until then.
  boost::asio::post(io_, [live] {
    for (const auto& link : live) link->Cut();
  });
}

}  // namespace kegel::testing

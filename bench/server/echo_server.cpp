/*
 * Passes each WebSocket message of a page on to every open page of its group, the sender included.
 * An accepted socket becomes a session that reads the HTTP request, completes the handshake, joins
 * its group and then alternates between reading a message and handing it to its peers. Each
 * session runs on its own strand, so its queue needs no lock; the group map is shared by all
 * sessions and is guarded by a mutex.
 */
#include "bench/server/echo_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kegel::bench {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

class Session;

// The pages of each address.
struct Groups {
  std::mutex mutex;
  // Weak pointers, so the map does not keep a session alive: its pending handlers do that.
  std::map<std::string, std::vector<std::weak_ptr<Session>>> pages;
};

class Session final : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, Groups& groups) : ws_(std::move(socket)), groups_(groups) {}

  void Start() {
    http::async_read(beast::get_lowest_layer(ws_), buffer_, request_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       if (!error) self->Accept();
                     });
  }

  void Send(std::shared_ptr<const std::string> message) {
    // Called from other sessions' strands, so the work moves to this one's, where `out_` may be
    // touched.
    boost::asio::post(ws_.get_executor(), [self = shared_from_this(), message] {
      self->out_.push_back(message);
      // A size of 1 means no write is running. A second message makes it 2 and just waits, since a
      // stream allows one write at a time.
      if (self->out_.size() == 1) self->Write();
    });
  }

 private:
  void Accept() {
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
    // A page's room is its address up to the words that say how it watches.
    const std::string_view target(request_.target().data(), request_.target().size());
    // "room=a&watch=1" and "room=a" both give "room=a"; without an `&`, `find` returns npos and
    // the whole target is taken.
    group_ = std::string(target.substr(0, target.find('&')));
    ws_.async_accept(request_, [self = shared_from_this()](beast::error_code error) {
      if (error) return;
      {
        std::lock_guard lock(self->groups_.mutex);
        self->groups_.pages[self->group_].push_back(self);
      }
      self->Read();
    });
  }

  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return;
      auto message =
          std::make_shared<const std::string>(beast::buffers_to_string(self->buffer_.data()));
      // Without this the next message would be appended to this one.
      self->buffer_.consume(self->buffer_.size());
      std::vector<std::shared_ptr<Session>> peers;
      {
        std::lock_guard lock(self->groups_.mutex);
        for (const auto& page : self->groups_.pages[self->group_]) {
          if (auto peer = page.lock()) peers.push_back(std::move(peer));
        }
      }
      for (const auto& peer : peers) peer->Send(message);
      self->Read();
    });
  }

  void Write() {
    ws_.text(true);
    ws_.async_write(boost::asio::buffer(*out_.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      // The message stays at the front until its write ends, which keeps its bytes
                      // alive.
                      self->out_.pop_front();
                      if (!error && !self->out_.empty()) self->Write();
                    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  Groups& groups_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::string group_;
  std::deque<std::shared_ptr<const std::string>> out_;
};

}  // namespace

struct EchoServer::State {
  boost::asio::io_context io;
  // Port 0 lets the system choose a free port, which `Port` reads back.
  tcp::acceptor acceptor{io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)};
  Groups groups;
  std::vector<std::thread> threads;

  void Accept() {
    acceptor.async_accept(boost::asio::make_strand(io),
                          [this](beast::error_code error, tcp::socket socket) {
                            if (error) return;
                            std::make_shared<Session>(std::move(socket), groups)->Start();
                            Accept();
                          });
  }
};

EchoServer::EchoServer() : state_(std::make_unique<State>()) {
  // Comes before the threads start: `run` returns at once when there is no work.
  state_->Accept();
  // One to four threads; an unknown count, reported as 0, gives one.
  const unsigned processors = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  for (unsigned i = 0; i < processors; ++i) {
    state_->threads.emplace_back([this] { state_->io.run(); });
  }
}

EchoServer::~EchoServer() {
  state_->io.stop();
  // Handlers use the state, so the threads must end before it is freed.
  for (std::thread& thread : state_->threads) thread.join();
}

unsigned short EchoServer::Port() const {
  return state_->acceptor.local_endpoint().port();
}

}  // namespace kegel::bench

/*
 * Drives one WebSocket connection to a room, with handlers that run while the shared io_context is
 * being run. Connect performs the handshake and starts a chain of reads, each of which hands its
 * message to Take, which sorts it into the public fields and then calls onMessage. Outgoing
 * messages queue in out_ and leave one at a time through Write. RunUntil is the wait that Connect
 * and Enter build on: it alternates between testing a condition and running handlers.
 */
#include "tests/support/room_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <sstream>

#include "hostkit/replay/recording.h"
#include "hostkit/wire/screen_wire.h"

namespace kegel::testing {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

bool RunUntil(boost::asio::io_context& io, const std::function<bool()>& done,
              std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    // An io_context that ran out of work stays stopped, and run_for would return at once without
    // this. Several handlers may run within one 2 ms slice, so `done` sees the state after all of
    // them.
    io.restart();
    io.run_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool RoomClient::Connect(const std::string& host, unsigned short port, const std::string& query,
                         const std::string& origin) {
  tcp::resolver resolver(io_);
  beast::error_code error;
  const auto endpoints = resolver.resolve(host, std::to_string(port), error);
  if (error) {
    problem = error.message();
    return false;
  }
  auto& socket = beast::get_lowest_layer(ws_).socket();
  if (from.empty()) {
    beast::get_lowest_layer(ws_).connect(endpoints, error);
  } else {
    const tcp::endpoint to = *endpoints.begin();
    // Binding needs an open socket and must precede connecting; port 0 leaves the local port to
    // the system. Just the first resolved endpoint is tried here.
    socket.open(to.protocol(), error);
    if (!error) socket.bind(tcp::endpoint(boost::asio::ip::make_address(from), 0), error);
    if (!error) socket.connect(to, error);
  }
  if (error) {
    problem = error.message();
    return false;
  }
  // As a browser's WebSocket does: a key goes out at once, not held back
  // until the one before it has been acknowledged.
  socket.set_option(tcp::no_delay(true), error);
  ws_.set_option(websocket::stream_base::decorator(
      [origin, extra = headers](websocket::request_type& request) {
        // The extra headers come second, so an Origin among them replaces `origin`.
        if (!origin.empty()) request.set(beast::http::field::origin, origin);
        for (const auto& [name, value] : extra) request.set(name, value);
      }));
  // The handshake's handler may run after a handshake that took too long has
  // been given up, so what it writes outlives this call.
  struct Handshake {
    bool finished = false;
    beast::error_code result;
  };
  const auto handshake = std::make_shared<Handshake>();
  ws_.async_handshake(host + ":" + std::to_string(port), "/room?" + query,
                      [handshake](beast::error_code result) {
                        handshake->result = result;
                        handshake->finished = true;
                      });
  RunUntil(
      io_, [&] { return handshake->finished; }, std::chrono::seconds(10));
  if (!handshake->finished) {
    socket.close(error);
    problem = "no handshake";
    return false;
  }
  if (handshake->result) {
    problem = handshake->result.message();
    return false;
  }
  open_ = true;
  Read();
  return true;
}

void RoomClient::Read() {
  ws_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
    if (error) {
      open_ = false;
      if (problem.empty()) problem = error.message();
      return;
    }
    const std::string message = beast::buffers_to_string(buffer_.data());
    // async_read appends to the buffer, so the old message must be consumed before the next Read.
    buffer_.consume(buffer_.size());
    Take(message, ws_.got_binary());
    Read();
  });
}

void RoomClient::Take(const std::string& message, bool binary) {
  received += message.size();
  if (binary) {
    if (message.size() > 1 && message[1] == kSoundPieces) {
      if (!DecodeSound(message, sound)) badMessage = true;
      ++soundMessages;
      soundBytes += message.size();
    } else if (!drawScreens) {
      haveFrame = true;
      ++screenMessages;
    } else if (kept_.Apply(message, frame)) {
      haveFrame = true;
      ++screenMessages;
    } else {
      badMessage = true;
    }
  } else if (message.rfind("1 question ", 0) == 0) {
    // Dropping the two characters "1 " leaves the form ParseAsked expects: "1 question pawn 2 1,3"
    // becomes "question pawn 2 1,3".
    question = message.substr(2);
    ++questions;
    screenAtQuestion.push_back(haveFrame ? ScreenDigest(frame) : 0);
  } else if (message.rfind("1 event ", 0) == 0) {
    events.push_back(message.substr(8));
    // stoull stops at the first non-digit, so "17 text" gives 17.
    lastEvent = std::stoull(message.substr(8));
  } else if (message.rfind("1 welcome ", 0) == 0) {
    std::istringstream words(message.substr(10));
    std::string code, newToken;
    words >> code >> seat >> newToken;
    if (newToken != "-") token = newToken;
  } else if (message.rfind("1 seats ", 0) == 0) {
    seats = message.substr(8);
  } else {
    said.push_back(message);
  }
  if (onMessage) onMessage();
}

bool RoomClient::Enter(const std::string& host, unsigned short port, const std::string& query) {
  if (!Connect(host, port, query)) return false;
  // A connection that closes also ends the wait, so the seat is checked again to tell the two
  // apart.
  if (RunUntil(
          io_, [this] { return seat >= 0 || !open_; }, std::chrono::seconds(10)) &&
      seat >= 0) {
    return true;
  }
  problem = "no seat given";
  return false;
}

void RoomClient::Send(const std::string& text) {
  // Text queued before the connection is open stays in out_ and goes out ahead of the next message
  // sent once it is open.
  out_.emplace_back(text, false);
  if (!writing_) Write();
}

void RoomClient::SendBinary(const std::string& bytes) {
  out_.emplace_back(bytes, true);
  if (!writing_) Write();
}

void RoomClient::Ping(int times) {
  if (times <= 0 || !open_) return;
  ws_.async_ping({}, [this, times](beast::error_code error) {
    if (!error) Ping(times - 1);
  });
}

void RoomClient::Write() {
  if (out_.empty() || !open_) {
    writing_ = false;
    return;
  }
  writing_ = true;
  // Text or binary is a setting of the stream, not of the message, so it is set anew before each
  // write.
  ws_.binary(out_.front().second);
  ws_.async_write(boost::asio::buffer(out_.front().first),
                  [this](beast::error_code error, std::size_t) {
                    // The write reads from the front entry without copying it, so the entry stays
                    // until the handler runs; push_back on a deque leaves it in place meanwhile.
                    out_.pop_front();
                    if (error) {
                      writing_ = false;
                      return;
                    }
                    Write();
                  });
}

RoomClient::~RoomClient() {
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  // Closing makes pending operations complete with an error, but their handlers, which hold
  // `this`, still need a run of the io_context. poll runs what is ready and does not wait for
  // more.
  io_.restart();
  io_.poll();
}

void RoomClient::Cut() {
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(ws_).socket().close(ignored);
  open_ = false;
  // Let the read fail and end.
  RunUntil(
      io_, [] { return false; }, std::chrono::milliseconds(10));
}

std::string FrameText(const VideoFrame& frame) {
  std::string text;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      text += static_cast<char>(frame.CellAt(row, column).ch);
    }
    text += '\n';
  }
  return text;
}

}  // namespace kegel::testing

#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/wire/kept_changes.h"
#include "hostkit/wire/screen_wire.h"
#include "pc/screen/video_frame.h"

namespace kegel::testing {

// A page of a room for the tests, on the library the server is built on: it
// keeps the screen the room sends, the question, the events and what the room
// said, and sends keys.  All clients of one test share an io_context, which
// the test runs.
class RoomClient {
 public:
  explicit RoomClient(boost::asio::io_context& io) : io_(io), ws_(io) {}
  // Ends the connection and lets its pending handlers finish, so none runs
  // after the client is gone.
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // Opens ws://HOST:PORT/room?QUERY (running the io_context until it is
  // open); false with `problem` when it cannot.
  bool Connect(const std::string& host, unsigned short port, const std::string& query,
               const std::string& origin = "");
  // Connects as a person entering the room: until the room has given its
  // seat (or the spectator's place).  People who enter one after another so
  // take the seats in that order; connections open at once may be seated
  // in any order, as the server handles them on several threads.
  bool Enter(const std::string& host, unsigned short port, const std::string& query);
  void Send(const std::string& text);
  void SendBinary(const std::string& bytes);
  void Key(const std::string& name) { Send("1 key " + name); }
  // Sends `times` pings, one after another (with nothing else being sent).
  void Ping(int times);
  // Cuts the connection at once, as a dropped network does.
  void Cut();
  bool Open() const { return open_; }

  int seat = -1;
  std::string token;
  std::string question = "question none 0 -";
  std::uint64_t questions = 0;  // question messages so far
  // The digest of the screen as each question came: the same on every page
  // that saw the same questions.
  std::vector<std::uint64_t> screenAtQuestion;
  std::uint64_t lastEvent = 0;
  std::vector<std::string> events;  // "SEQ TEXT"
  std::vector<std::string> said;    // every other text line, as sent
  std::string seats;
  VideoFrame frame;
  bool haveFrame = false;
  bool badMessage = false;
  std::uint64_t received = 0;  // bytes
  std::uint64_t screenMessages = 0;
  std::uint64_t soundMessages = 0;
  std::uint64_t soundBytes = 0;
  SoundMessage sound;  // the last sound message
  std::string problem;
  std::function<void()> onMessage;
  // Set before Connect: the loopback address it connects from (empty: any),
  // and header fields its request adds or replaces (as a proxy in front of
  // the server sets them, or a page of another site).
  std::string from;
  std::vector<std::pair<std::string, std::string>> headers;
  // False: screen messages are counted but not drawn (`haveFrame` tells that
  // one came, `frame` stays empty), for a benchmark whose thousands of pages
  // would each hold a screen and its kept changes.
  bool drawScreens = true;

 private:
  void Read();
  void Take(const std::string& message, bool binary);
  void Write();

  boost::asio::io_context& io_;
  KeptChanges kept_;  // as the page keeps them
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::pair<std::string, bool>> out_;
  bool writing_ = false;
  bool open_ = false;
};

// The 25 text rows of a frame, a line feed after each.
std::string FrameText(const VideoFrame& frame);

// Runs `io` until `done` holds or `limit` has passed; true when it holds.
bool RunUntil(boost::asio::io_context& io, const std::function<bool()>& done,
              std::chrono::milliseconds limit);

}  // namespace kegel::testing

/*
 * Keeps one WebSocket to a room going from a thread of its own, where handlers run one at a time,
 * so an attempt's state needs no lock; only the inbox and the target are shared, under mutex_. The
 * calls that act on the connection are posted to that thread. Connect looks up the host, connects
 * and shakes hands; Opened then starts Read and Beat. A failure goes to Lost, which plans the next
 * Connect, or to Refused, which ends the trying. Handlers hold their Attempt by shared_ptr, so one
 * that comes late still finds it.
 */
#include "hosts/room_link/room_connection.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <utility>

#include "hostkit/room/room_view.h"

namespace kegel {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

constexpr std::chrono::milliseconds kFirstPause{500};
constexpr std::chrono::milliseconds kLongestPause{10000};
// A ping this often while connected; one unanswered by the next, or a
// connection not open within as long, is given up.
constexpr std::chrono::milliseconds kHeartbeat{10000};
// The largest message a room sends: a whole pixel screen and its head.
constexpr std::size_t kLargestMessage = 2 << 20;

// Whether an HTTP status that declines the handshake says that this address
// will not do, whenever it is asked: a client's error, but for a request that
// took too long or came too often.  A server's error may pass.
bool Refuses(unsigned status) {
  // A 404 ends the trying; a 408, 429 or 503 leads to another try after the pause.
  return status >= 400 && status < 500 && status != 408 && status != 429;
}

}  // namespace

// The state of one try, made afresh by each Connect. Close sets `over` for good, and handlers test
// it because an operation may have succeeded just before it was cancelled.
struct RoomConnection::Attempt {
  explicit Attempt(boost::asio::io_context& io) : resolver(io), ws(io), beat(io) {}
  tcp::resolver resolver;
  websocket::stream<beast::tcp_stream> ws;
  boost::asio::steady_timer beat;
  beast::flat_buffer buffer;
  websocket::response_type answer;  // the server's answer to the handshake
  std::deque<std::string> out;
  bool writing = false;
  bool open = false;
  bool over = false;
  Clock::time_point heardAt{};
  Clock::time_point pingedAt{};
};

RoomConnection::RoomConnection(std::string host, unsigned short port, std::string hostField,
                               std::string target, std::function<void()> news)
    : host_(std::move(host)),
      port_(std::to_string(port)),
      hostField_(std::move(hostField)),
      news_(std::move(news)),
      retry_(io_),
      pause_(kFirstPause),
      target_(std::move(target)) {
  // Posted before the thread starts, so that run() finds work and does not return at once.
  boost::asio::post(io_, [this] { Connect(); });
  thread_ = std::thread([this] { io_.run(); });
}

RoomConnection::~RoomConnection() {
  Finish();
  // run() returns only when nothing is pending, so Finish has to come first. Until the join ends,
  // news_ may still be called.
  thread_.join();
}

// Connect copies the target as it begins, so a change reaches the next attempt, not the one under
// way; to move at once, call this before Reconnect.
void RoomConnection::SetTarget(std::string target) {
  std::lock_guard lock(mutex_);
  target_ = std::move(target);
}

void RoomConnection::Send(std::string text) {
  boost::asio::post(io_, [this, text = std::move(text)]() mutable {
    // Judged when the posted work runs: a text that finds no open connection is dropped, not kept
    // for the next one.
    if (!current_ || !current_->open) return;
    current_->out.push_back(std::move(text));
    Write(current_);
  });
}

void RoomConnection::Finish() {
  boost::asio::post(io_, [this] {
    // Set before the close: the broken-off read ends in Lost, which then plans no retry.
    finished_ = true;
    retry_.cancel();
    if (current_) Close(current_);
  });
}

void RoomConnection::Reconnect() {
  boost::asio::post(io_, [this] {
    if (finished_) return;
    // Connect puts a new attempt in current_, so when the old one's handlers fail, Lost ignores
    // them: no kLost is delivered for it and no second retry starts.
    if (current_) Close(current_);
    pause_ = kFirstPause;
    retry_.cancel();
    Connect();
  });
}

std::vector<RoomConnection::Message> RoomConnection::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(inbox_, {});
}

void RoomConnection::Deliver(Message message) {
  {
    std::lock_guard lock(mutex_);
    inbox_.push_back(std::move(message));
  }
  // Called with the lock released, so that the callback may itself call Take.
  news_();
}

void RoomConnection::Connect() {
  if (finished_) return;
  auto attempt = std::make_shared<Attempt>(io_);
  current_ = attempt;
  std::string target;
  {
    std::lock_guard lock(mutex_);
    target = target_;
  }
  attempt->ws.read_message_max(kLargestMessage);
  // Not open within a heartbeat: given up.
  attempt->beat.expires_after(kHeartbeat);
  // Opened cancels this wait, but a handler already queued still runs without an error, hence the
  // test of `open`.
  attempt->beat.async_wait([this, attempt](beast::error_code error) {
    if (!error && !attempt->open) Lost(attempt);
  });
  attempt->resolver.async_resolve(
      host_, port_,
      [this, attempt, target](beast::error_code error, const tcp::resolver::results_type& found) {
        if (error || attempt->over) return Lost(attempt);
        beast::get_lowest_layer(attempt->ws)
            .async_connect(found, [this, attempt, target](beast::error_code connectError,
                                                          const tcp::endpoint&) {
              if (connectError || attempt->over) return Lost(attempt);
              // Each key goes at once: the player waits for its screen.
              beast::get_lowest_layer(attempt->ws)
                  .socket()
                  .set_option(tcp::no_delay(true), connectError);
              attempt->ws.async_handshake(
                  attempt->answer, hostField_, target,
                  [this, attempt](beast::error_code handshakeError) {
                    // Tested first, so that an attempt closed meanwhile is not taken for a
                    // refusal.
                    if (attempt->over) return Lost(attempt);
                    if (handshakeError == websocket::error::upgrade_declined &&
                        Refuses(attempt->answer.result_int())) {
                      return Refused(attempt, attempt->answer.result_int());
                    }
                    if (handshakeError) return Lost(attempt);
                    Opened(attempt);
                  });
            });
      });
}

void RoomConnection::Opened(const std::shared_ptr<Attempt>& attempt) {
  attempt->open = true;
  attempt->heardAt = Clock::now();
  pause_ = kFirstPause;
  // Delivered before the first Read, so kOpened stands in the inbox ahead of what the connection
  // brings.
  Deliver({Message::Kind::kOpened, {}});
  attempt->beat.cancel();
  Beat(attempt);
  Read(attempt);
}

void RoomConnection::Beat(const std::shared_ptr<Attempt>& attempt) {
  attempt->beat.expires_after(kHeartbeat);
  // Opened at 0 s, it pings at 10 s. An answer at 10.1 s moves heardAt past pingedAt, and 20 s
  // brings another ping; without one the attempt is lost at 20 s.
  attempt->beat.async_wait([this, attempt](beast::error_code error) {
    if (error || attempt->over) return;
    // The room answers every message: one that has heard nothing since the
    // last ping has gone silent.
    if (attempt->pingedAt > attempt->heardAt) return Lost(attempt);
    attempt->pingedAt = Clock::now();
    attempt->out.emplace_back(RoomView::kPing);
    Write(attempt);
    Beat(attempt);
  });
}

void RoomConnection::Read(const std::shared_ptr<Attempt>& attempt) {
  attempt->ws.async_read(attempt->buffer, [this, attempt](beast::error_code error, std::size_t) {
    if (error || attempt->over) return Lost(attempt);
    attempt->heardAt = Clock::now();
    const auto kind = attempt->ws.got_text() ? Message::Kind::kText : Message::Kind::kBytes;
    Deliver({kind, beast::buffers_to_string(attempt->buffer.data())});
    // async_read appends to the buffer, so a message left in it would come again at the head of
    // the next.
    attempt->buffer.consume(attempt->buffer.size());
    Read(attempt);
  });
}

void RoomConnection::Write(const std::shared_ptr<Attempt>& attempt) {
  // The stream allows one write at a time: later texts wait in `out`, and the handler sends the
  // next. The front one stays until its write is done, as the buffer only points to it; push_back
  // on a deque does not move it.
  if (attempt->writing || attempt->out.empty() || attempt->over) return;
  attempt->writing = true;
  attempt->ws.text(true);
  attempt->ws.async_write(boost::asio::buffer(attempt->out.front()),
                          [this, attempt](beast::error_code error, std::size_t) {
                            attempt->writing = false;
                            if (error || attempt->over) return Lost(attempt);
                            attempt->out.pop_front();
                            Write(attempt);
                          });
}

// Cuts the socket without a WebSocket close, so that pending operations end soon with an error. A
// second call does nothing, and current_ is left to the caller.
void RoomConnection::Close(const std::shared_ptr<Attempt>& attempt) {
  if (attempt->over) return;
  attempt->over = true;
  attempt->beat.cancel();
  attempt->resolver.cancel();
  beast::error_code ignored;
  beast::get_lowest_layer(attempt->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(attempt->ws).close();
}

void RoomConnection::Refused(const std::shared_ptr<Attempt>& attempt, unsigned status) {
  if (attempt != current_) return;
  Close(attempt);
  current_.reset();
  // Stops a later Reconnect as well.
  finished_ = true;
  Deliver({Message::Kind::kRefused, std::to_string(status)});
}

void RoomConnection::Lost(const std::shared_ptr<Attempt>& attempt) {
  // Read, write and timer may each report the same failure; the first clears current_, and the
  // others stop here, so one loss plans one retry.
  if (attempt != current_) return;
  const bool wasOpen = attempt->open;
  Close(attempt);
  current_.reset();
  if (wasOpen) Deliver({Message::Kind::kLost, {}});
  if (finished_) return;
  retry_.expires_after(pause_);
  // The pauses run 0.5, 1, 2, 4, 8 and then 10 seconds, until Opened or Reconnect sets them back.
  pause_ = std::min(2 * pause_, kLongestPause);
  retry_.async_wait([this](beast::error_code error) {
    if (!error) Connect();
  });
}

}  // namespace kegel

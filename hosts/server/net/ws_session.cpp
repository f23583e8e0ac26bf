#include "hosts/server/net/ws_session.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <memory>
#include <mutex>
#include <optional>

#include "hosts/server/net/client_message.h"
#include "hosts/server/net/keep_alive.h"
#include "hosts/server/net/page_outbox.h"
#include "hosts/server/net/page_wakes.h"
#include "hosts/server/net/query.h"
#include "hosts/server/room/tokens.h"
#include "hosts/server/server.h"

namespace kegel {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

constexpr std::size_t kLongestToken = 40;

bool OriginAllowed(const http::request<http::string_body>& request,
                   const ServerSettings& settings) {
  const auto origin = request.find(http::field::origin);
  // Only browsers send an origin, and only they need to be kept from a room
  // by a page of another site.
  if (origin == request.end()) return true;
  const std::string value(origin->value());
  const std::string host(request[http::field::host]);
  // A browser leaves the default port out of both Origin and Host and puts any other port in both,
  // so the two compare as plain text once the scheme is added. The origins in the settings must
  // match to the letter, scheme included.
  if (!host.empty() && (value == "http://" + host || value == "https://" + host)) return true;
  for (const std::string& allowed : settings.origins) {
    if (value == allowed) return true;
  }
  return false;
}

class RoomSocket final : public RoomClient,
                         public WokenPage,
                         public std::enable_shared_from_this<RoomSocket> {
 public:
  RoomSocket(Server& server, std::shared_ptr<PageWakes> wakes, beast::tcp_stream stream,
             ConnectionShares::Ticket ticket, std::string address)
      : server_(server),
        wakes_(std::move(wakes)),
        ws_(std::move(stream)),
        ticket_(std::move(ticket)),
        address_(std::move(address)),
        rateStart_(std::chrono::steady_clock::now()) {}

  void Start(http::request<http::string_body> request) {
    const std::string_view target(request.target().data(), request.target().size());
    const std::size_t mark = target.find('?');
    const Query query(mark == std::string_view::npos ? "" : target.substr(mark + 1));
    if (target.substr(0, mark) != "/room") return Refuse(http::status::not_found, request);
    if (!OriginAllowed(request, server_.Settings()))
      return Refuse(http::status::forbidden, request);
    code_ = query.Get("room");
    token_ = query.Get("token");
    watch_ = query.Get("watch") == "1";
    const std::string since = query.Get("since");
    if (!since.empty()) {
      const auto [end, error] = std::from_chars(since.data(), since.data() + since.size(), since_);
      if (error != std::errc() || end != since.data() + since.size()) {
        return Refuse(http::status::bad_request, request);
      }
    }
    if (!IsCodeText(code_, kLongestRoomCode) ||
        (!token_.empty() && !IsCodeText(token_, kLongestToken))) {
      return Refuse(http::status::bad_request, request);
    }
    allowance_ = static_cast<double>(server_.Settings().messageRate);
    beast::get_lowest_layer(ws_).expires_never();
    // A page at rest sends nothing and is sent nothing, and no timer of the
    // server's own wakes for it: the kernel watches for a page whose network
    // has gone, whose read then fails, so that its seat is held.
    DetectSilentPeer(beast::get_lowest_layer(ws_).socket(), server_.Settings().timeout);
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = server_.Settings().timeout;
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    ws_.set_option(timeout);
    ws_.read_message_max(server_.Settings().messageBytes);
    ws_.async_accept(
        request, [self = shared_from_this()](beast::error_code error) { self->Accepted(error); });
  }

  // The room's messages go straight into the outbox, and the connection is
  // woken once for all that come before it runs, together with the room's
  // other pages: nothing of the room's waits in the thread's own queue,
  // however slow the page.
  void Send(std::shared_ptr<const std::string> message, bool binary) override {
    {
      std::lock_guard lock(outboxMutex_);
      if (shut_) return;
      if (binary) {
        outbox_.AddSound(std::move(message));
      } else if (!outbox_.AddText(std::move(message))) {
        // A page that lets this much wait unread is dropped; it comes back
        // and gets the present screen at once.
        outbox_ = PageOutbox();
        shut_ = tooSlow_ = true;
      }
      if (wakePending_) return;
      wakePending_ = true;
    }
    wakes_->Wake(shared_from_this());
  }

  void Show(const RoomScreen& screen) override {
    {
      std::lock_guard lock(outboxMutex_);
      if (shut_) return;
      outbox_.AddScreen(screen);
      if (wakePending_) return;
      wakePending_ = true;
    }
    wakes_->Wake(shared_from_this());
  }

  void Woken() override {
    bool tooSlow = false;
    {
      std::lock_guard lock(outboxMutex_);
      wakePending_ = false;
      tooSlow = tooSlow_;
    }
    if (tooSlow && !dropping_) {
      dropping_ = true;
      why_ = "too slow";
    }
    if (!writing_) Write();
  }

  void Drop(const std::string& why) override {
    boost::asio::post(ws_.get_executor(), [self = shared_from_this(), why] {
      self->dropping_ = true;
      self->why_ = why;
      // With a write under way, Write does the closing later, once the queue is empty.
      if (!self->writing_) self->Close();
    });
  }

 private:
  void Refuse(http::status status, const http::request<http::string_body>& request) {
    auto response = std::make_shared<http::response<http::string_body>>(status, request.version());
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    response->body() = std::string(http::obsolete_reason(status)) + "\n";
    response->keep_alive(false);
    response->prepare_payload();
    // The handshake has not happened yet, so the answer goes straight to the TCP stream as plain
    // HTTP, under a deadline of its own.
    auto& stream = beast::get_lowest_layer(ws_);
    stream.expires_after(server_.Settings().timeout);
    http::async_write(
        stream, *response, [self = shared_from_this(), response](beast::error_code, std::size_t) {
          beast::error_code ignored;
          beast::get_lowest_layer(self->ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        });
  }

  void Accepted(beast::error_code error) {
    if (error) return;
    auto found = server_.FindRoom(code_, address_);
    if (!found.room) {
      // The page comes again, as after a restart, until the room's lease
      // has lapsed and it can be played here.
      if (found.elsewhere) return Drop("the room is played by another server");
      if (!found.missedOften) return NoSuchRoom();
      // One who guesses at codes waits for each answer, holding a place of
      // its address's share meanwhile.
      pause_.emplace(ws_.get_executor(), server_.Settings().timeout);
      pause_->async_wait([self = shared_from_this()](beast::error_code) { self->NoSuchRoom(); });
      return;
    }
    room_ = std::move(found.room);
    if (!room_->Join(shared_from_this(), token_, watch_, since_)) {
      room_.reset();
      return;
    }
    // The room's short code, for the page to pass on with its invitation.
    if (!found.joinCode.empty())
      Send(std::make_shared<const std::string>("1 join " + found.joinCode), false);
    // Pings and pongs are messages too, and count in the rate; the read they
    // arrive in goes on, so a page that floods with them fails on its strand.
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind == websocket::frame_type::close || flooding_ || UnderRate()) return;
      flooding_ = true;
      boost::asio::post(ws_.get_executor(),
                        [self = shared_from_this()] { self->Fail("too many messages"); });
    });
    Read();
  }

  void NoSuchRoom() {
    Queue(std::make_shared<const std::string>("1 error room"));
    Drop("no such room");
  }

  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->OnRead(error);
    });
  }

  // Messages a second, as a bucket that fills at the rate and holds a
  // second's worth.
  bool UnderRate() {
    const auto now = std::chrono::steady_clock::now();
    const double rate = static_cast<double>(server_.Settings().messageRate);
    // With a rate of 10, ten messages may come at once, and the eleventh needs 0.1 s more. The
    // minimum keeps a long rest from saving up more than that; Start fills the bucket to begin
    // with.
    allowance_ =
        std::min(rate, allowance_ + rate * std::chrono::duration<double>(now - rateStart_).count());
    rateStart_ = now;
    if (allowance_ < 1) return false;
    allowance_ -= 1;
    return true;
  }

  void OnRead(beast::error_code error) {
    // Nothing more is taken from a page that has failed.
    if (error || !room_) {
      Gone();
      return;
    }
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    if (!UnderRate()) return Fail("too many messages");
    const auto message = ws_.got_text() ? ParseClientMessage(text) : std::nullopt;
    if (!message) return Fail("a message that is not one");
    if (message->kind == ClientMessage::Kind::kPing) {
      Queue(std::make_shared<const std::string>("1 pong"));
    } else if (message->kind == ClientMessage::Kind::kKey) {
      room_->Key(this, message->key);
    } else if (message->kind == ClientMessage::Kind::kAgain) {
      server_.Again(room_, this);
    } else {
      room_->GiveToComputer(this, message->seat);
    }
    Read();
  }

  void Fail(const std::string& why) {
    Queue(std::make_shared<const std::string>("1 error " + why));
    dropping_ = true;
    why_ = why;
    if (!writing_) Close();
    Gone();
  }

  void Gone() {
    if (!room_) return;
    // Moved out first, so that a second call finds nothing to leave, while the local pointer keeps
    // the room alive through Leave.
    const auto room = std::move(room_);
    room->Leave(this);
  }

  // The connection's own last word, before it closes.
  void Queue(std::shared_ptr<const std::string> message) {
    if (closing_) return;
    {
      std::lock_guard lock(outboxMutex_);
      outbox_.AddText(std::move(message));
    }
    if (!writing_) Write();
  }

  void Empty() {
    std::lock_guard lock(outboxMutex_);
    outbox_ = PageOutbox();
    shut_ = true;
  }

  // One write at a time; what comes meanwhile waits in the outbox, where the
  // screens that come one after another become one change.
  void Write() {
    {
      std::lock_guard lock(outboxMutex_);
      sending_ = outbox_.Next();
    }
    if (!sending_) {
      writing_ = false;
      if (dropping_) Close();
      return;
    }
    writing_ = true;
    writeStart_ = std::chrono::steady_clock::now();
    if (!watching_) WatchWrite(server_.Settings().timeout);
    ws_.binary(sending_->binary);
    ws_.async_write(boost::asio::buffer(*sending_->bytes),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      self->Written(error);
                    });
  }

  void Written(beast::error_code error) {
    sending_.reset();
    if (error) {
      writing_ = false;
      Empty();
      writeWatch_.cancel();
      return;
    }
    Write();
  }

  // A page that stays behind, a write of its taking the timeout, is gone:
  // its connection ends and its seat is held.  The watch runs only while
  // something is being written, and wakes at most once a timeout.
  void WatchWrite(std::chrono::steady_clock::duration after) {
    watching_ = true;
    writeWatch_.expires_after(after);
    writeWatch_.async_wait([self = shared_from_this()](beast::error_code error) {
      self->watching_ = false;
      if (error || !self->writing_ || self->closing_) return;
      const auto behind = std::chrono::steady_clock::now() - self->writeStart_;
      const auto timeout = self->server_.Settings().timeout;
      if (behind < timeout) return self->WatchWrite(timeout - behind);
      beast::get_lowest_layer(self->ws_).close();
    });
  }

  void Close() {
    if (closing_) return;
    closing_ = true;
    Empty();
    writeWatch_.cancel();
    if (!ws_.is_open()) return;
    websocket::close_reason reason(why_ == "a message that is not one" ||
                                           why_ == "too many messages"
                                       ? websocket::close_code::policy_error
                                       : websocket::close_code::normal);
    reason.reason = why_;
    ws_.async_close(reason, [self = shared_from_this()](beast::error_code) {});
  }

  Server& server_;
  std::shared_ptr<PageWakes> wakes_;
  websocket::stream<beast::tcp_stream> ws_;
  ConnectionShares::Ticket ticket_;
  beast::flat_buffer buffer_;
  std::string address_;
  std::string code_;
  std::string token_;
  bool watch_ = false;
  std::uint64_t since_ = 0;
  std::shared_ptr<Room> room_;
  // Taken by the room's threads and the connection's strand.
  std::mutex outboxMutex_;
  PageOutbox outbox_;
  bool wakePending_ = false;
  bool shut_ = false;  // the outbox takes nothing more of the room's
  bool tooSlow_ = false;
  std::optional<PageOutbox::Message> sending_;
  boost::asio::steady_timer writeWatch_{ws_.get_executor()};
  std::chrono::steady_clock::time_point writeStart_;
  bool watching_ = false;
  bool writing_ = false;
  bool dropping_ = false;
  bool closing_ = false;
  std::string why_;
  double allowance_ = 0;
  std::chrono::steady_clock::time_point rateStart_;
  bool flooding_ = false;
  std::optional<boost::asio::steady_timer> pause_;
};

std::string RoomOf(const http::request<http::string_body>& request) {
  const std::string_view target(request.target().data(), request.target().size());
  const std::size_t mark = target.find('?');
  return mark == std::string_view::npos ? "" : Query(target.substr(mark + 1)).Get("room");
}

}  // namespace

void ServeRoomSocket(Server& server, beast::tcp_stream stream,
                     http::request<http::string_body> request, ConnectionShares::Ticket ticket,
                     std::string address) {
  // The pages of a room share a thread: what the room sends them all wakes
  // it once.
  auto wakes = server.Connections().WakesFor(RoomOf(request));
  beast::tcp_stream moved(MovedTo(wakes->Context(), stream.release_socket()));
  std::make_shared<RoomSocket>(server, std::move(wakes), std::move(moved), std::move(ticket),
                               std::move(address))
      ->Start(std::move(request));
}

}  // namespace kegel

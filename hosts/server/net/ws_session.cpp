#include "hosts/server/net/ws_session.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <deque>
#include <memory>

#include "hosts/server/net/client_message.h"
#include "hosts/server/net/keep_alive.h"
#include "hosts/server/net/query.h"
#include "hosts/server/room/tokens.h"
#include "hosts/server/server.h"

namespace kegel {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// A page that lets this much pile up unread is dropped; it comes back and
// gets the present screen at once.
constexpr std::size_t kMostQueuedBytes = 8 << 20;
constexpr std::size_t kLongestCode = 24;
constexpr std::size_t kLongestToken = 40;

bool OriginAllowed(const http::request<http::string_body>& request,
                   const ServerSettings& settings) {
  const auto origin = request.find(http::field::origin);
  // Only browsers send an origin, and only they need to be kept from a room
  // by a page of another site.
  if (origin == request.end()) return true;
  const std::string value(origin->value());
  const std::string host(request[http::field::host]);
  if (!host.empty() && (value == "http://" + host || value == "https://" + host)) return true;
  for (const std::string& allowed : settings.origins) {
    if (value == allowed) return true;
  }
  return false;
}

class RoomSocket final : public RoomClient, public std::enable_shared_from_this<RoomSocket> {
 public:
  RoomSocket(Server& server, beast::tcp_stream stream)
      : server_(server), ws_(std::move(stream)), rateStart_(std::chrono::steady_clock::now()) {
    beast::error_code error;
    const auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(error);
    if (!error) address_ = remote.address().to_string();
  }
  ~RoomSocket() override { server_.ReleaseConnection(); }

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
    if (!IsCodeText(code_, kLongestCode) ||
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

  void Send(std::shared_ptr<const std::string> message, bool binary) override {
    boost::asio::post(ws_.get_executor(), [self = shared_from_this(), message, binary] {
      self->Queue(message, binary);
    });
  }

  void Drop(const std::string& why) override {
    boost::asio::post(ws_.get_executor(), [self = shared_from_this(), why] {
      self->dropping_ = true;
      self->why_ = why;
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
    room_ = server_.FindRoom(code_, address_);
    if (!room_) {
      Queue(std::make_shared<const std::string>("1 error room"), false);
      Drop("no such room");
      return;
    }
    if (!room_->Join(shared_from_this(), token_, watch_, since_)) {
      room_.reset();
      return;
    }
    Read();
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
    allowance_ =
        std::min(rate, allowance_ + rate * std::chrono::duration<double>(now - rateStart_).count());
    rateStart_ = now;
    if (allowance_ < 1) return false;
    allowance_ -= 1;
    return true;
  }

  void OnRead(beast::error_code error) {
    if (error) {
      Gone();
      return;
    }
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    if (!UnderRate()) return Fail("too many messages");
    const auto message = ws_.got_text() ? ParseClientMessage(text) : std::nullopt;
    if (!message) return Fail("a message that is not one");
    if (message->kind == ClientMessage::Kind::kPing) {
      Queue(std::make_shared<const std::string>("1 pong"), false);
    } else if (message->kind == ClientMessage::Kind::kKey) {
      room_->Key(this, message->key);
    } else {
      room_->GiveToComputer(this, message->seat);
    }
    Read();
  }

  void Fail(const std::string& why) {
    Queue(std::make_shared<const std::string>("1 error " + why), false);
    dropping_ = true;
    why_ = why;
    if (!writing_) Close();
    Gone();
  }

  void Gone() {
    if (!room_) return;
    const auto room = std::move(room_);
    room->Leave(this);
  }

  void Queue(std::shared_ptr<const std::string> message, bool binary) {
    if (closing_) return;
    queuedBytes_ += message->size();
    out_.emplace_back(std::move(message), binary);
    if (queuedBytes_ > kMostQueuedBytes) {
      out_.clear();
      queuedBytes_ = 0;
      dropping_ = true;
      why_ = "too slow";
    }
    if (!writing_) Write();
  }

  void Write() {
    if (out_.empty()) {
      writing_ = false;
      if (dropping_) Close();
      return;
    }
    writing_ = true;
    ws_.binary(out_.front().second);
    ws_.async_write(boost::asio::buffer(*out_.front().first),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      self->Written(error);
                    });
  }

  void Written(beast::error_code error) {
    if (!out_.empty()) {
      queuedBytes_ -= std::min(queuedBytes_, out_.front().first->size());
      out_.pop_front();
    }
    if (error) {
      writing_ = false;
      out_.clear();
      return;
    }
    Write();
  }

  void Close() {
    if (closing_) return;
    closing_ = true;
    out_.clear();
    if (!ws_.is_open()) return;
    websocket::close_reason reason(why_ == "a message that is not one" ||
                                           why_ == "too many messages"
                                       ? websocket::close_code::policy_error
                                       : websocket::close_code::normal);
    reason.reason = why_;
    ws_.async_close(reason, [self = shared_from_this()](beast::error_code) {});
  }

  Server& server_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::string address_;
  std::string code_;
  std::string token_;
  bool watch_ = false;
  std::uint64_t since_ = 0;
  std::shared_ptr<Room> room_;
  std::deque<std::pair<std::shared_ptr<const std::string>, bool>> out_;
  std::size_t queuedBytes_ = 0;
  bool writing_ = false;
  bool dropping_ = false;
  bool closing_ = false;
  std::string why_;
  double allowance_ = 0;
  std::chrono::steady_clock::time_point rateStart_;
};

}  // namespace

void ServeRoomSocket(Server& server, beast::tcp_stream stream,
                     http::request<http::string_body> request) {
  std::make_shared<RoomSocket>(server, std::move(stream))->Start(std::move(request));
}

}  // namespace kegel

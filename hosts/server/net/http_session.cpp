/*
 * Runs one HTTP connection as a loop of single requests: Read parses one, OnRead checks its Host
 * and its client's share, Route picks the answer, and Written reads again if the connection is
 * kept. An upgrade leaves the loop, handing the stream and the ticket to the room's socket.
 * Answers go out through Send, except files, which Route writes itself so that their contents need
 * no copy.
 */
#include "hosts/server/net/http_session.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <memory>
#include <optional>

#include "hosts/server/net/allowed_hosts.h"
#include "hosts/server/net/client_address.h"
#include "hosts/server/net/qr_svg.h"
#include "hosts/server/net/query.h"
#include "hosts/server/net/ws_session.h"
#include "hosts/server/server.h"

namespace kegel {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

constexpr std::uint32_t kHeaderLimit = 8192;
// The QR code of the link a short code gives.
constexpr std::string_view kInvitePicture = "/invite.svg";

// The handler of each operation under way holds a shared pointer to the session. When one returns
// without starting another, the session is destroyed, which closes the socket and gives back its
// ticket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(Server& server, tcp::socket socket, ConnectionShares::Ticket ticket, std::string peer)
      : server_(server),
        stream_(std::move(socket)),
        ticket_(std::move(ticket)),
        peer_(std::move(peer)),
        address_(peer_) {}

  void Read() {
    // A parser serves one message only, so each request gets a new one. The buffer stays, since it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    // No request may bring a body: one that announces a length above 0 fails to parse and is
    // answered as a bad request.
    parser_->body_limit(0);
    // The deadline covers the operations started after it, so it is set anew before each read and
    // write.
    stream_.expires_after(server_.Settings().timeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
  }

 private:
  void OnRead(beast::error_code error) {
    // The client closed its side between two requests, which is a normal end.
    if (error == http::error::end_of_stream) {
      stream_.socket().shutdown(tcp::socket::shutdown_send, error);
      return;
    }
    if (error) {
      // A request too large or not HTTP gets its answer; a stalled or broken
      // connection just ends.
      if (error.category() == http::make_error_code(http::error::header_limit).category()) {
        // Every parse error shares the category tested above, whichever error is named there;
        // timeouts and socket errors belong to others and get no answer.
        Answer(http::status::bad_request, "Bad request\n", false);
      }
      return;
    }
    http::request<http::string_body> request = parser_->release();
    if (!HostAllowed(request[http::field::host], server_.Settings().hosts)) {
      Answer(http::status::misdirected_request, "Misdirected request\n", false);
      return;
    }
    // Worked out for each request, because one kept connection from a proxy can carry requests of
    // several clients; the ticket's share then moves along to the present one.
    address_ = ClientAddress(peer_, request, server_.Settings().trustedProxies);
    if (!ticket_.MoveTo(address_)) {
      Answer(http::status::service_unavailable,
             "Te veel verbindingen vanaf dit adres; probeer het later nog eens.\n", false);
      return;
    }
    if (beast::websocket::is_upgrade(request)) {
      // The connection, and its place among the server's connections, go
      // to the room's socket.
      ServeRoomSocket(server_, std::move(stream_), std::move(request), std::move(ticket_),
                      address_);
      return;
    }
    Route(request);
  }

  void Route(const http::request<http::string_body>& request) {
    const bool head = request.method() == http::verb::head;
    if (request.method() != http::verb::get && !head) {
      Answer(http::status::method_not_allowed, "Method not allowed\n", request.keep_alive());
      return;
    }
    // "/?room=new" splits into the path "/" and the query "room=new"; without a question mark the
    // whole target is the path.
    const std::string_view target(request.target().data(), request.target().size());
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const Query query(mark == std::string_view::npos ? "" : target.substr(mark + 1));
    if (path == "/" && query.Get("room") == "new") {
      NewRoom(request.keep_alive());
      return;
    }
    if ((path == "/" || path == kInvitePicture) && query.Has("join")) {
      Join(request, path == kInvitePicture, query.Get("join"));
      return;
    }
    auto found = server_.Files().Get(path, request[http::field::accept_encoding]);
    if (!found.file) {
      // A file that is there but cannot be read gives 503 rather than 404, so the page does not
      // pass for missing.
      if (found.miss == StaticFiles::Miss::kUnreadable) {
        Answer(http::status::service_unavailable, "The file cannot be read now\n",
               request.keep_alive());
      } else {
        Answer(http::status::not_found, "Not found\n", request.keep_alive());
      }
      return;
    }
    // The write only refers to the response, so it lives on the heap and the handler holds it
    // until the write is done.
    auto response = std::make_shared<http::response<http::span_body<const char>>>(
        http::status::ok, request.version());
    response->set(http::field::content_type, found.file->type);
    response->set(http::field::cache_control, "no-cache");
    response->set("X-Content-Type-Options", "nosniff");
    // The page's files go compressed to the browsers that take it; a cache
    // between keeps each encoding apart.
    response->set(http::field::vary, "Accept-Encoding");
    if (!found.file->encoding.empty()) {
      response->set(http::field::content_encoding, found.file->encoding);
    }
    response->keep_alive(request.keep_alive());
    const auto& contents = found.file->contents;
    if (head) {
      // HEAD states the length that GET would send, but the body stays empty and only the header
      // is written.
      response->content_length(contents->size());
    } else {
      response->body() = {contents->data(), contents->size()};
      response->prepare_payload();
    }
    stream_.expires_after(server_.Settings().timeout);
    if (head) {
      // The serializer must outlive the write too, hence its place in the capture.
      auto serializer =
          std::make_shared<http::response_serializer<http::span_body<const char>>>(*response);
      http::async_write_header(
          stream_, *serializer,
          [self = shared_from_this(), response, serializer](beast::error_code error, std::size_t) {
            self->Written(error, response->keep_alive());
          });
      return;
    }
    // The body is only a span into the file's contents; `keep` holds those until the last byte has
    // gone.
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response, keep = contents](
                          beast::error_code error, std::size_t) {
                        self->Written(error, response->keep_alive());
                      });
  }

  void NewRoom(bool keepAlive) {
    const auto made = server_.NewRoom(address_);
    if (!made) {
      // Any reason other than "busy" is reported as too many requests from this address.
      const bool busy = made.Why() == "busy";
      Answer(busy ? http::status::service_unavailable : http::status::too_many_requests,
             busy ? "Er zijn nu te veel kamers; probeer het later nog eens.\n"
                  : "Te veel nieuwe kamers vanaf dit adres; wacht een minuut.\n",
             keepAlive);
      return;
    }
    // See Other makes the browser fetch the room's own address with a GET; no-store keeps a cache
    // from sending a later visitor to the same room.
    auto response =
        std::make_shared<http::response<http::string_body>>(http::status::see_other, 11);
    response->set(http::field::location, "/?room=" + *made);
    response->set(http::field::cache_control, "no-store");
    response->keep_alive(keepAlive);
    response->prepare_payload();
    Send(response);
  }

  // A short code: the page goes on to its room, and the invitation's picture
  // is the QR code of the link that leads there.  A code of no room counts as
  // a miss, as a room code does, and one who misses often waits for the
  // answer.
  void Join(const http::request<http::string_body>& request, bool picture,
            const std::string& code) {
    const bool keepAlive = request.keep_alive();
    // Text that cannot be a join code still goes through the lookup, as an empty code, instead of
    // being turned away here.
    const auto found = server_.FindByJoinCode(IsJoinCodeText(code) ? code : "", address_);
    if (found.code.empty()) {
      const auto answer = [self = shared_from_this(), keepAlive] {
        self->Answer(http::status::not_found, "Geen kamer met deze code.\n", keepAlive);
      };
      if (!found.missedOften) return answer();
      // The timer is a member because destroying it would cancel the wait at once. No read is
      // under way meanwhile, so this connection can make no further attempt until the answer has
      // gone.
      pause_.emplace(stream_.get_executor(), server_.Settings().timeout);
      pause_->async_wait([answer](beast::error_code) { answer(); });
      return;
    }
    if (!picture) {
      auto response =
          std::make_shared<http::response<http::string_body>>(http::status::see_other, 11);
      response->set(http::field::location, "/?room=" + found.code);
      response->set(http::field::cache_control, "no-store");
      response->keep_alive(keepAlive);
      response->prepare_payload();
      Send(response);
      return;
    }
    // The link carries the join code as the lookup returns it, not the text of the request.
    const auto svg = QrSvg(InviteLink(request, found.joinCode));
    if (!svg) return Answer(http::status::internal_server_error, "No picture\n", keepAlive);
    auto response = std::make_shared<http::response<http::string_body>>(http::status::ok, 11);
    response->set(http::field::content_type, "image/svg+xml");
    response->set(http::field::cache_control, "no-store");
    response->set("X-Content-Type-Options", "nosniff");
    response->keep_alive(keepAlive);
    response->body() = *svg;
    response->prepare_payload();
    Send(response);
  }

  // The address a short code's invitation leads to, as the request reached
  // this server: its Host (already checked), and https where a trusted proxy
  // says the page came so.
  std::string InviteLink(const http::request<http::string_body>& request,
                         const std::string& code) const {
    // Tests the peer, not the client's address: the header counts because of who is directly
    // connected.
    const bool secure = IsTrustedProxy(peer_, server_.Settings().trustedProxies) &&
                        request["X-Forwarded-Proto"] == "https";
    return std::string(secure ? "https://" : "http://") + std::string(request[http::field::host]) +
           "/?join=" + code;
  }

  void Answer(http::status status, std::string text, bool keepAlive) {
    auto response = std::make_shared<http::response<http::string_body>>(status, 11);
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    response->set("X-Content-Type-Options", "nosniff");
    if (status == http::status::method_not_allowed) response->set(http::field::allow, "GET, HEAD");
    response->keep_alive(keepAlive);
    response->body() = std::move(text);
    response->prepare_payload();
    Send(response);
  }

  // Takes the response as a shared pointer, since the handler must keep it until the write
  // completes.
  void Send(const std::shared_ptr<http::response<http::string_body>>& response) {
    stream_.expires_after(server_.Settings().timeout);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code error, std::size_t) {
                        self->Written(error, response->keep_alive());
                      });
  }

  // Reading resumes only after the answer is written, so requests sent ahead are answered one by
  // one and in order.
  void Written(beast::error_code error, bool keepAlive) {
    if (error) return;
    if (!keepAlive) {
      // Closes the sending side only, which tells the client that the answer is complete.
      stream_.socket().shutdown(tcp::socket::shutdown_send, error);
      return;
    }
    Read();
  }

  Server& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  ConnectionShares::Ticket ticket_;
  // Stays the same for the whole connection, unlike the address below.
  const std::string peer_;
  std::string address_;  // the client's, as the present request says
  std::optional<boost::asio::steady_timer> pause_;
};

}  // namespace

// The session must be owned by a shared pointer before Read, which calls shared_from_this; the
// call returns without waiting for the request.
void ServeHttp(Server& server, tcp::socket socket, ConnectionShares::Ticket ticket,
               std::string peer) {
  std::make_shared<HttpSession>(server, std::move(socket), std::move(ticket), std::move(peer))
      ->Read();
}

}  // namespace kegel

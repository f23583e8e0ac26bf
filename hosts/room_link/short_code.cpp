/*
 * Asks the server over plain HTTP which room a short code leads to, and reads the room from the
 * redirect's Location without following it. The calls block until they end, and the first that
 * fails returns its reason as a sentence.
 */
#include "hosts/room_link/short_code.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>

namespace kegel {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

constexpr auto kLongestWait = std::chrono::seconds(10);

}  // namespace

Result<std::string> RoomOfShortCode(const RoomAddress& address) {
  boost::asio::io_context io;
  tcp::resolver resolver(io);
  beast::tcp_stream stream(io);
  beast::error_code error;
  const auto found = resolver.resolve(address.host, std::to_string(address.port), error);
  if (error) return Error{"cannot find " + address.host + " (" + error.message() + ")"};
  stream.expires_after(kLongestWait);
  stream.connect(found, error);
  if (error) {
    return Error{"cannot reach " + address.HostField() + " (" + error.message() + ")"};
  }
  // 11 stands for HTTP/1.1, which requires the Host field set below.
  http::request<http::empty_body> request(http::verb::get, "/?join=" + address.join, 11);
  request.set(http::field::host, address.HostField());
  request.set(http::field::connection, "close");
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  stream.expires_after(kLongestWait);
  http::write(stream, request, error);
  if (!error) http::read(stream, buffer, response, error);
  if (error) {
    return Error{address.HostField() + " did not answer (" + error.message() + ")"};
  }
  const auto location = response.find(http::field::location);
  // A missing Location becomes empty text, which names no room.
  const std::string_view sent =
      location == response.end() ? std::string_view() : std::string_view(location->value());
  // The Location is read as a path on this same server: /?room=abc is joined to the host, so that
  // ParseRoomAddress can read it.
  const auto room = ParseRoomAddress("http://" + address.HostField() + std::string(sent));
  // Whole division lets 300 to 399 through: 302 / 100 is 3, while 200 and 404 fail.
  if (response.result_int() / 100 != 3 || !room || room->room.empty()) {
    return Error{"no room has the short code " + address.join + " at " + address.HostField()};
  }
  return room->room;
}

}  // namespace kegel

/*
 * Takes a room's address apart from left to right: scheme, host, port, then the pairs of the
 * query. Each step cuts its piece off a view of the text, so the order of the steps matters, and
 * the first piece that does not fit ends the parse with a sentence from Bad, which quotes the
 * whole text. HostField puts host and port together again for a request.
 */
#include "hostkit/room/room_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kegel {
namespace {

constexpr std::string_view kScheme = "http://";
constexpr std::size_t kLongestCode = 24;

// The test below 0x80 keeps out bytes that isalnum may count as letters in some locales.
bool IsCode(std::string_view code) {
  return !code.empty() && code.size() <= kLongestCode &&
         std::all_of(code.begin(), code.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0 && c < 0x80; });
}

bool IsHostName(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return (std::isalnum(c) != 0 && c < 0x80) || c == '-' || c == '.';
  });
}

// Looks at the characters only, not at the shape of the address.
bool IsIpv6(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isxdigit(c) != 0 || c == ':' || c == '.';
  });
}

Error Bad(std::string_view url, std::string_view why) {
  return Error{"'" + std::string(url) + "' is no room's address (" + std::string(why) +
               "; give http://HOST:PORT/?room=CODE or http://HOST:PORT/?join=CODE)"};
}

}  // namespace

std::string RoomAddress::HostField() const {
  // A parsed host name holds no colon, because the parser cuts it at the first one, so a colon
  // here means IPv6: host ::1 with port 8080 gives [::1]:8080.
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

Result<RoomAddress> ParseRoomAddress(std::string_view url) {
  if (url.substr(0, kScheme.size()) != kScheme) return Bad(url, "it does not start with http://");
  std::string_view rest = url.substr(kScheme.size());
  const auto pathAt = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, pathAt);
  rest = pathAt == std::string_view::npos ? std::string_view() : rest.substr(pathAt);
  RoomAddress address;
  std::string_view port;
  if (authority.substr(0, 1) == "[") {
    const auto close = authority.find(']');
    if (close == std::string_view::npos || !IsIpv6(authority.substr(1, close - 1))) {
      return Bad(url, "its IPv6 address is not closed by ]");
    }
    address.host = std::string(authority.substr(1, close - 1));
    // Drops the address with its own colons, so that the search for a colon below finds only one
    // that starts a port.
    authority.remove_prefix(close + 1);
    if (!authority.empty() && authority[0] != ':') return Bad(url, "something follows its host");
    port = authority.empty() ? authority : authority.substr(1);
  } else {
    const auto colon = authority.find(':');
    address.host = std::string(authority.substr(0, colon));
    if (!IsHostName(address.host)) return Bad(url, "it names no host");
    port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
  }
  // A colon with nothing after it is refused, not read as port 80; without a colon the default
  // stays.
  if (!port.empty() || authority.find(':') != std::string_view::npos) {
    unsigned number = 0;
    const auto [end, problem] = std::from_chars(port.data(), port.data() + port.size(), number);
    // The end test refuses 80x; from_chars itself reports a number too large for unsigned.
    if (problem != std::errc() || end != port.data() + port.size() || number == 0 ||
        number > 65535) {
      return Bad(url, "its port is no number from 1 to 65535");
    }
    address.port = static_cast<unsigned short>(number);
  }
  if (rest.substr(0, 1) == "/") rest.remove_prefix(1);
  if (rest.substr(0, 1) != "?") return Bad(url, "it has no ?room= or ?join=");
  rest.remove_prefix(1);
  // Unknown names are passed over, and a name given twice keeps its last value.
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const auto equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    if (name == "room") {
      if (!IsCode(value) || value == "new") return Bad(url, "its room code is not one");
      address.room = std::string(value);
    } else if (name == "join") {
      if (!IsCode(value)) return Bad(url, "its short code is not one");
      address.join = std::string(value);
    } else if (name == "watch") {
      address.watch = value == "1";
    }
  }
  // Equal means both missing or both given; exactly one must be there.
  if (address.room.empty() == address.join.empty()) {
    return Bad(url, "it needs one room= or join=");
  }
  return address;
}

}  // namespace kegel

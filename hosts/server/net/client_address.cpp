/*
 * Works out which client address a request counts against. The socket's peer and the addresses in
 * headers all pass through NormalAddress, so that they compare as plain strings. ClientAddress
 * looks at the headers only after IsTrustedProxy has found the peer in the configured list, and
 * falls back to the peer.
 */
#include "hosts/server/net/client_address.h"

#include <algorithm>

namespace kegel {
namespace {

namespace http = boost::beast::http;

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The value of the last field called `name`, or nothing.
std::optional<std::string_view> LastField(const http::fields& request, std::string_view name) {
  // Each match overwrites the one before, so of repeated fields the last one wins.
  std::optional<std::string_view> last;
  for (const auto& field : request) {
    if (boost::beast::iequals(field.name_string(), name)) {
      last = std::string_view(field.value().data(), field.value().size());
    }
  }
  return last;
}

}  // namespace

std::optional<std::string> NormalAddress(std::string_view text) {
  boost::system::error_code error;
  auto address = boost::asio::ip::make_address(std::string(text), error);
  if (error) return std::nullopt;
  // An IPv6 socket that also takes IPv4 names such a peer ::ffff:a.b.c.d; left so, it would not
  // equal an a.b.c.d in the proxy list.
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
  }
  return address.to_string();
}

std::string PeerAddress(const boost::asio::ip::tcp::socket& socket) {
  boost::system::error_code error;
  const auto remote = socket.remote_endpoint(error);
  if (error) return {};
  return NormalAddress(remote.address().to_string()).value_or("");
}

bool IsTrustedProxy(const std::string& peer, const std::vector<std::string>& proxies) {
  return !peer.empty() && std::find(proxies.begin(), proxies.end(), peer) != proxies.end();
}

std::string ClientAddress(const std::string& peer, const http::fields& request,
                          const std::vector<std::string>& proxies) {
  if (!IsTrustedProxy(peer, proxies)) return peer;
  if (const auto forwarded = LastField(request, "X-Forwarded-For")) {
    // From "a, b" this takes " b", trimmed to "b"; a field without a comma is taken whole.
    const std::size_t comma = forwarded->rfind(',');
    const auto last =
        Trimmed(comma == std::string_view::npos ? *forwarded : forwarded->substr(comma + 1));
    if (auto address = NormalAddress(last)) return *address;
  }
  if (const auto real = LastField(request, "X-Real-IP")) {
    if (auto address = NormalAddress(Trimmed(*real))) return *address;
  }
  return peer;
}

}  // namespace kegel

#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/fields.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kegel {

// An IP address in the one form the server counts it by (an IPv4 address
// inside an IPv6 one as the IPv4 address); nothing for text that is none.
std::optional<std::string> NormalAddress(std::string_view text);

// The address of the peer of `socket`, in that form; empty when it has none.
std::string PeerAddress(const boost::asio::ip::tcp::socket& socket);

// Whether `peer` is one of `proxies` (addresses in that form).
bool IsTrustedProxy(const std::string& peer, const std::vector<std::string>& proxies);

// The client a request comes from.  Only a trusted proxy is believed about
// it: from one, the last address of the last X-Forwarded-For (the one that
// proxy added), else its X-Real-IP; from anyone else, and when the proxy
// names no address, the peer itself.
std::string ClientAddress(const std::string& peer, const boost::beast::http::fields& request,
                          const std::vector<std::string>& proxies);

}  // namespace kegel

/*
 * Makes and checks the Host values a server answers to. HostEntry tests the form of one entry, and
 * DefaultHosts derives entries from the address listened on. HostAllowed then looks for a
 * request's Host among such entries as whole text, port included, which is why HostEntry and
 * HostAllowed both turn letters to lower case.
 */
#include "hosts/server/net/allowed_hosts.h"

#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <cctype>
#include <charconv>

namespace kegel {
namespace {

constexpr std::size_t kLongestName = 253;

bool IsPort(std::string_view text) {
  unsigned port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text must be digits: 80a fails for its tail and 080 for its leading zero. An empty
  // text fails in from_chars, so text[0] is not reached.
  return error == std::errc() && end == text.data() + text.size() && port >= 1 && port <= 65535 &&
         text[0] != '0';
}

bool IsName(std::string_view name) {
  return !name.empty() && name.size() <= kLongestName && name.front() != '.' &&
         name.front() != '-' && std::all_of(name.begin(), name.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
         });
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

// Example.org:8080 gives example.org:8080. An IPv6 address needs its brackets: in a bare ::1 the
// first colon would start the port, and :1 is no port.
std::optional<std::string> HostEntry(std::string_view text) {
  std::string_view name = text;
  std::string_view port;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    boost::system::error_code error;
    // In [::1]:8080 the closing bracket is at 4, so the three characters from 1 are parsed, and
    // :8080 is left as the rest.
    boost::asio::ip::make_address_v6(std::string(text.substr(1, close - 1)), error);
    if (error) return std::nullopt;
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && (!rest.starts_with(':') || !IsPort(rest.substr(1)))) return std::nullopt;
    return Lower(text);
  }
  const std::size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    name = text.substr(0, colon);
    port = text.substr(colon + 1);
    // A colon with nothing after it is refused too.
    if (!IsPort(port)) return std::nullopt;
  }
  if (!IsName(name)) return std::nullopt;
  return Lower(text);
}

namespace {

// The brackets keep an IPv6 address's own colons apart from the one before the port.
std::string HostName(const boost::asio::ip::address& ip) {
  return ip.is_v6() ? "[" + ip.to_string() + "]" : ip.to_string();
}

// The addresses of this machine's interfaces, which a server listening on
// every address is reached at.
std::vector<boost::asio::ip::address> InterfaceAddresses() {
  std::vector<boost::asio::ip::address> addresses;
  ifaddrs* list = nullptr;
  // On failure the list is empty, and DefaultHosts still adds localhost.
  if (getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface may be listed without an address.
    if (entry->ifa_addr == nullptr) continue;
    if (entry->ifa_addr->sa_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
      // The system keeps the address in network byte order, while address_v4 takes a number in the
      // host's.
      addresses.emplace_back(boost::asio::ip::address_v4(ntohl(in->sin_addr.s_addr)));
    } else if (entry->ifa_addr->sa_family == AF_INET6) {
      const auto* in = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
      boost::asio::ip::address_v6::bytes_type bytes{};
      std::copy(std::begin(in->sin6_addr.s6_addr), std::end(in->sin6_addr.s6_addr), bytes.begin());
      const boost::asio::ip::address_v6 v6(bytes);
      // A link-local address needs its interface in the Host, which no
      // browser sends.
      if (!v6.is_link_local()) addresses.emplace_back(v6);
    }
  }
  // Freed only after the loop, whose entries point into the list; the addresses returned are
  // copies.
  freeifaddrs(list);
  return addresses;
}

}  // namespace

std::vector<std::string> DefaultHosts(const std::string& address, unsigned short port) {
  std::vector<std::string> names;
  boost::system::error_code error;
  const auto ip = boost::asio::ip::make_address(address, error);
  // What does not parse as an address is taken as a host name and is not looked up.
  if (error) {
    names.push_back(Lower(address));
  } else if (ip.is_unspecified()) {
    for (const auto& each : InterfaceAddresses()) names.push_back(HostName(each));
    names.emplace_back("localhost");
  } else {
    names.push_back(HostName(ip));
    if (ip.is_loopback()) names.emplace_back("localhost");
  }
  std::vector<std::string> hosts;
  for (const std::string& name : names) {
    hosts.push_back(name + ":" + std::to_string(port));
    // A browser leaves out the port of plain HTTP's own.
    if (port == 80) hosts.push_back(name);
  }
  return hosts;
}

bool HostAllowed(std::string_view host, const std::vector<std::string>& hosts) {
  const std::string lower = Lower(host);
  return std::find(hosts.begin(), hosts.end(), lower) != hosts.end();
}

}  // namespace kegel

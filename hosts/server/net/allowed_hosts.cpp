#include "hosts/server/net/allowed_hosts.h"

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

std::optional<std::string> HostEntry(std::string_view text) {
  std::string_view name = text;
  std::string_view port;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    boost::system::error_code error;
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
    if (!IsPort(port)) return std::nullopt;
  }
  if (!IsName(name)) return std::nullopt;
  return Lower(text);
}

std::vector<std::string> DefaultHosts(const std::string& address, unsigned short port) {
  const std::string suffix = ":" + std::to_string(port);
  boost::system::error_code error;
  const auto ip = boost::asio::ip::make_address(address, error);
  if (error) return {Lower(address) + suffix};
  std::vector<std::string> hosts = {ip.is_v6() ? "[" + ip.to_string() + "]" + suffix
                                               : ip.to_string() + suffix};
  if (ip.is_loopback()) hosts.push_back("localhost" + suffix);
  return hosts;
}

bool HostAllowed(std::string_view host, const std::vector<std::string>& hosts) {
  const std::string lower = Lower(host);
  return std::find(hosts.begin(), hosts.end(), lower) != hosts.end();
}

}  // namespace kegel

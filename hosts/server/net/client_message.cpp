/*
 * Turns one text message of a page into a ClientMessage by exact comparison: the two bare messages
 * must match whole, the other two by prefix and a checked argument.
 */
#include "hosts/server/net/client_message.h"

#include "hostkit/input/key_names.h"

namespace kegel {

std::optional<ClientMessage> ParseClientMessage(std::string_view text) {
  constexpr std::string_view kKey = "1 key ";
  constexpr std::string_view kComputer = "1 computer ";
  ClientMessage message;
  if (text == "1 ping") {
    message.kind = ClientMessage::Kind::kPing;
    return message;
  }
  if (text == "1 again") {
    message.kind = ClientMessage::Kind::kAgain;
    return message;
  }
  if (text.starts_with(kKey)) {
    const std::string_view name = text.substr(kKey.size());
    if (name.empty() || name.find_first_of(" \t\r\n") != std::string_view::npos)
      return std::nullopt;
    // A name the key table does not have makes the whole message invalid.
    const auto key = KeyFromName(name);
    if (!key) return std::nullopt;
    message.kind = ClientMessage::Kind::kKey;
    message.key = *key;
    return message;
  }
  if (text.starts_with(kComputer)) {
    const std::string_view seat = text.substr(kComputer.size());
    // Exactly one digit passes, so '3' - '0' gives seat 3, while "10" fails on its length.
    if (seat.size() != 1 || seat[0] < '2' || seat[0] > '4') return std::nullopt;
    message.kind = ClientMessage::Kind::kComputer;
    message.seat = seat[0] - '0';
    return message;
  }
  return std::nullopt;
}

}  // namespace kegel

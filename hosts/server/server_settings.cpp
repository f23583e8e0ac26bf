/*
 * Turns one NAME=VALUE text into a change of a ServerSettings. The text is split at its first '=',
 * then the name is looked up in a table of whole-number settings and after that among the names
 * with rules of their own; a name found nowhere ends in an error that lists the known ones. A
 * value is checked in full before anything is written, so a refused assignment leaves the settings
 * as they were. Given again, a single value replaces the earlier one, while origins, hosts and
 * proxies add up.
 */
#include "hosts/server/server_settings.h"

#include <charconv>

#include "hosts/server/net/allowed_hosts.h"
#include "hosts/server/net/client_address.h"
#include "hosts/server/room/tokens.h"

namespace kegel {
namespace {

// Both bounds are inclusive. The whole text must be digits: from_chars skips no spaces and takes
// no sign here, an empty text or a number too large for size_t is an error, and "30s" fails
// because `end` stops at the 's'.
std::optional<std::size_t> Count(std::string_view text, std::size_t least, std::size_t most) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

// Each of the comma-separated words of `text` as `entry` takes it; nothing
// when one is not.
template <typename Entry>
std::optional<std::vector<std::string>> List(std::string_view text, Entry entry) {
  std::vector<std::string> list;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a comma, substr(0, npos) takes all that is left. Empty words reach `entry` too:
    // "a,,b" gives three words, the second one empty.
    auto taken = entry(text.substr(0, comma));
    if (!taken) return std::nullopt;
    list.push_back(std::move(*taken));
    if (comma == std::string_view::npos) return list;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

Result<void> ApplyServerSetting(ServerSettings& settings, std::string_view assignment) {
  // Only the first '=' splits, so a value may hold more of them.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    return Error{"--set takes NAME=VALUE, not '" + std::string(assignment) + "'"};
  }
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  const auto bad = [&](std::string_view what) {
    return Error{"--set " + std::string(name) + " takes " + std::string(what) + ", not '" +
                 std::string(value) + "'"};
  };
  // Each row sets exactly one of `count` and `seconds`, which also decides the type that is
  // written; the other stays null.
  struct Number {
    std::string_view name;
    std::size_t least;
    std::size_t most;
    std::size_t* count;
    std::chrono::seconds* seconds;
  };
  const Number numbers[] = {
      {"hold", 0, 86400, nullptr, &settings.hold},
      {"idle", 1, 7 * 86400, nullptr, &settings.idle},
      {"unjoined", 1, 7 * 86400, nullptr, &settings.unjoined},
      {"timeout", 1, 3600, nullptr, &settings.timeout},
      {"lease", 1, 3600, nullptr, &settings.lease},
      {"rooms", 1, 100000, &settings.rooms, nullptr},
      {"connections", 1, 1000000, &settings.connections, nullptr},
      {"connections-per-address", 1, 1000000, &settings.connectionsPerAddress, nullptr},
      {"spectators", 0, 10000, &settings.spectators, nullptr},
      {"message-bytes", 16, 65536, &settings.messageBytes, nullptr},
      {"message-rate", 1, 10000, &settings.messageRate, nullptr},
      {"new-room-rate", 1, 100000, &settings.newRoomRate, nullptr},
      {"threads", 0, 256, &settings.threads, nullptr},
  };
  for (const Number& number : numbers) {
    if (name != number.name) continue;
    const auto count = Count(value, number.least, number.most);
    if (!count) {
      return bad("a whole number from " + std::to_string(number.least) + " to " +
                 std::to_string(number.most));
    }
    if (number.count) *number.count = *count;
    // "idle=600" lies within 1 to 604800, so it ends here as 600 seconds.
    if (number.seconds) *number.seconds = std::chrono::seconds(*count);
    return {};
  }
  if (name == "speed") {
    const auto count = Count(value, 1, 1000);
    if (!count) return bad("a whole number from 1 to 1000");
    // The upper bound of 1000 keeps this cast to int from losing anything.
    settings.speed = static_cast<int>(*count);
    return {};
  }
  if (name == "clock") {
    // 86399 is 24 * 3600 - 1, the last second of a day.
    const auto count = Count(value, 0, 86399);
    if (!count) return bad("whole seconds since midnight, 0 to 86399");
    settings.clockSeconds = static_cast<double>(*count);
    return {};
  }
  if (name == "code-prefix") {
    // An empty value skips the check and clears the prefix.
    if (!value.empty() && !IsCodeText(std::string(value), 8)) {
      return bad("up to 8 of the letters and digits of room codes");
    }
    settings.codePrefix = std::string(value);
    return {};
  }
  if (name == "origin") {
    if (!(value.starts_with("http://") || value.starts_with("https://")) ||
        value.find_first_of(" /", value.find("//") + 2) != std::string_view::npos) {
      return bad("an origin such as https://example.org");
    }
    settings.origins.emplace_back(value);
    return {};
  }
  if (name == "hosts") {
    // One bad entry refuses the whole list, so no part of it is added.
    auto hosts = List(value, HostEntry);
    if (!hosts) return bad("host names, each with or without its port, such as example.org");
    settings.hosts.insert(settings.hosts.end(), hosts->begin(), hosts->end());
    return {};
  }
  if (name == "trusted-proxies") {
    // What is kept is the form NormalAddress returns, not the text as typed.
    auto proxies = List(value, NormalAddress);
    if (!proxies) return bad("IP addresses such as 127.0.0.1,::1");
    settings.trustedProxies.insert(settings.trustedProxies.end(), proxies->begin(), proxies->end());
    return {};
  }
  // This list is written by hand: a name added above has to be added here as well.
  return Error{
      "--set knows hold, idle, unjoined, timeout, lease, rooms, connections, "
      "connections-per-address, "
      "spectators, message-bytes, message-rate, new-room-rate, threads, code-prefix, origin, "
      "hosts, trusted-proxies, speed and clock, not '" +
      std::string(name) + "'"};
}

}  // namespace kegel

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kegel {

// What a request's Host may name.  A page of another site whose name has
// been pointed at this server (DNS rebinding) asks for that other name, so
// only the names the server is known by are served.

// A Host value as the hosts setting takes it: a name or IP address (an IPv6
// one in brackets), with or without a port, in small letters; nothing for
// text that is none.
std::optional<std::string> HostEntry(std::string_view text);

// The Host values of a server listening at `address` and `port` when no
// hosts are set: that address with the port (and without it on port 80, as
// browsers send it), and on a loopback address also localhost; listening on
// every address (0.0.0.0 or ::), each address of the machine's interfaces and
// localhost, so that the machine's own address works in a home network.
std::vector<std::string> DefaultHosts(const std::string& address, unsigned short port);

// Whether `host`, a request's Host, is one of `hosts` (letter case aside).
bool HostAllowed(std::string_view host, const std::vector<std::string>& hosts);

}  // namespace kegel

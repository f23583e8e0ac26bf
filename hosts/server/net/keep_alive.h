#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <chrono>

namespace kegel {

// Lets the kernel find out that the peer of `socket` has gone without a word
// (its network or its machine went away): once nothing has come from it for
// half of `silence`, the kernel sends keep-alive probes, and when none is
// answered, or data it sent stays unacknowledged, for `silence`, the
// connection fails, so that its next read reports the error.  Nothing of the
// server's own wakes for it, so connections at rest cost no processor time.
void DetectSilentPeer(boost::asio::ip::tcp::socket& socket, std::chrono::seconds silence);

}  // namespace kegel

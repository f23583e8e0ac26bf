/*
 * Sets the kernel's keep-alive options on a socket, dividing one span of silence into a quiet half
 * and a half of probes.
 */
#include "hosts/server/net/keep_alive.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <algorithm>
#include <boost/asio/detail/socket_option.hpp>

namespace kegel {
namespace {

template <int Name>
using TcpOption = boost::asio::detail::socket_option::integer<IPPROTO_TCP, Name>;

constexpr int kProbes = 3;

}  // namespace

void DetectSilentPeer(boost::asio::ip::tcp::socket& socket, std::chrono::seconds silence) {
  const int total = static_cast<int>(std::max<std::chrono::seconds::rep>(silence.count(), 2));
  const int idle = total / 2;
  // For 30 s of silence this gives 15 s idle, then 3 probes 5 s apart. For 2 s, (2 - 1) / 3 is 0,
  // and max raises it to 1.
  const int interval = std::max(1, (total - idle) / kProbes);
  boost::system::error_code ignored;
  socket.set_option(boost::asio::socket_base::keep_alive(true), ignored);
  socket.set_option(TcpOption<TCP_KEEPIDLE>(idle), ignored);
  socket.set_option(TcpOption<TCP_KEEPINTVL>(interval), ignored);
  socket.set_option(TcpOption<TCP_KEEPCNT>(kProbes), ignored);
  socket.set_option(TcpOption<TCP_USER_TIMEOUT>(total * 1000), ignored);
}

}  // namespace kegel

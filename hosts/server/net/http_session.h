#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <string>

#include "hosts/server/net/connection_shares.h"

namespace kegel {

class Server;

// Serves one HTTP connection: the page's files (GET and HEAD), a new room at
// /?room=new (sent on to /?room=CODE), and the upgrade of /room to the
// WebSocket of a room.  Every read and write has the server's time limit, so
// a client that stalls is dropped.  A request for a Host the server is not
// known by is refused.  `ticket` is the connection's place, `peer` the
// address it comes from.
void ServeHttp(Server& server, boost::asio::ip::tcp::socket socket, ConnectionShares::Ticket ticket,
               std::string peer);

}  // namespace kegel

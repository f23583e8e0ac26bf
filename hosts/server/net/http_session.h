#pragma once

#include <boost/asio/ip/tcp.hpp>

namespace kegel {

class Server;

// Serves one HTTP connection: the page's files (GET and HEAD), a new room at
// /?room=new (sent on to /?room=CODE), and the upgrade of /room to the
// WebSocket of a room.  Every read and write has the server's time limit, so
// a client that stalls is dropped.
void ServeHttp(Server& server, boost::asio::ip::tcp::socket socket);

}  // namespace kegel

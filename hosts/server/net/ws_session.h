#pragma once

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>

#include "hosts/server/net/connection_shares.h"

namespace kegel {

class Server;

// Takes over a connection whose request asks for a room's WebSocket:
// checks the request's origin and words, joins the room and relays its
// messages both ways.  `ticket` is the connection's place, `address` the
// client's.
void ServeRoomSocket(Server& server, boost::beast::tcp_stream stream,
                     boost::beast::http::request<boost::beast::http::string_body> request,
                     ConnectionShares::Ticket ticket, std::string address);

}  // namespace kegel

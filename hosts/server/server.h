#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "hosts/server/join_codes.h"
#include "hosts/server/net/address_rate.h"
#include "hosts/server/net/connection_shares.h"
#include "hosts/server/net/connection_threads.h"
#include "hosts/server/net/static_files.h"
#include "hosts/server/room/room.h"
#include "hosts/server/server_settings.h"
#include "hosts/server/store/room_store.h"
#include "os/result.h"

namespace kegel {

struct ServerConfig {
  std::string address = "127.0.0.1";
  unsigned short port = 8080;  // 0: any free port
  std::filesystem::path roomsFolder;
  std::filesystem::path pageFolder;
  std::filesystem::path shippedFiles;  // holds MUZIEK and KLEUR
  ServerSettings settings;
  RoomGameMaker makeGame;
  // Where the rooms are kept for every server that shares it; none: in the
  // rooms folder alone, for this server.  With a store the rooms folder
  // holds only the working copies of the rooms this server plays.
  std::shared_ptr<RoomStore> store;
};

// The threads that serve the connections for the `threads` setting.
unsigned ServingThreads(std::size_t setting);

// The game server: the page's files over HTTP and the rooms over WebSocket,
// on a few threads of Boost.Asio (each room's program has a thread of its
// own).  Each connection keeps to one of the connections' threads, so that its
// handlers never run at once; the rooms' timers and the listening socket have
// a thread of their own.  Rooms live in folders of their own under the rooms folder, and a
// server started again restores every room it finds there.
class Server {
 public:
  explicit Server(ServerConfig config);
  ~Server();

  // Listens and restores the rooms (a folder that holds no room that can be
  // restored is set aside); an error sentence when it cannot listen, or
  // cannot write in the rooms folder.
  Result<void> Start();
  unsigned short Port() const { return port_; }
  // Serves until Stop (from any thread) or a stop signal when `signals`.
  void Run(bool signals);
  void Stop();

  // --- for the connections, on the server's thread ---
  boost::asio::io_context& Io() { return io_; }
  ConnectionThreads& Connections() { return connections_; }
  const ServerSettings& Settings() const { return config_.settings; }
  StaticFiles& Files() { return *files_; }
  // A new room for a page at `address`: its code, or the refusal in a word
  // ("busy": too many rooms; "rate": too many from this address).
  Result<std::string> NewRoom(const std::string& address);
  struct Found {
    std::shared_ptr<Room> room;  // nothing: the code names no room
    // The code named no room, and `address` has missed more often than
    // new-room-rate in the minute: its answer waits, so that guessing is slow.
    bool missedOften = false;
    std::string joinCode;  // the room's short code
    // The store holds the room, but another server plays it (or the store is
    // out of reach): the page tries again later.
    bool elsewhere = false;
    // The room's code; with a store, a short code's room may be another
    // server's (without `room`).
    std::string code;
  };
  // The room `code` names, whatever `address` has missed before; a code of
  // no room counts as a miss of `address`.
  Found FindRoom(const std::string& code, const std::string& address);
  // The same for a room's short code (either letter case); with a store,
  // the code of another server's room too.
  Found FindByJoinCode(const std::string& code, const std::string& address);
  // A seat's person in the ended room `room` asks to play again: a new room
  // with the same seats (once, however many ask), which the room's short
  // code leads to from now on; every page of the old room is sent on to it,
  // and so is every page that comes to it later, or to a room whose people
  // went on to it.
  void Again(const std::shared_ptr<Room>& room, RoomClient* client);
  // Connections open now, page downloads included.
  std::size_t OpenConnections() const { return shares_.Open(); }
  std::size_t RoomCount();

 private:
  void Accept();
  void RestoreRooms();
  // With a store: the rooms folder's copies of rooms this server played
  // before it started, which the store keeps (and maybe another server
  // plays now).
  void RemoveWorkingCopies();
  // With a store, the people of the ended room `code` may have played
  // again at other servers since they left it: the room is told where they
  // play now, as the store has it; under roomsMutex_.
  void FollowOn(const std::string& code, Room& room);
  // A room of the store, once its last server's lease has lapsed; under
  // roomsMutex_.
  Found TakeOver(const std::string& code);
  // The short code of the restored room `code` in `folder` (none once its
  // people went on, and then where they went is kept); under roomsMutex_.
  std::string RestoreJoinCode(const std::string& code, const std::filesystem::path& folder,
                              const Room& room);
  // The room of `code`, taken out of the server's list; null when there is none.
  std::shared_ptr<Room> Detach(const std::string& code);
  void CloseRoom(const std::string& code);
  // A room of a fresh code, with `kept` seats; under roomsMutex_.
  Result<std::string> MakeRoom(const std::vector<Room::KeptSeat>& kept);
  // The room goes on at another server: it stops here, and stays in the
  // store.
  void LetGo(const std::string& code);
  Room::Surroundings SurroundingsOf(std::shared_ptr<RoomLease> lease = nullptr);

  ServerConfig config_;
  // Before the io_context: the connections its handlers hold give their
  // places back as it goes.
  ConnectionShares shares_;
  boost::asio::io_context io_;
  // After io_: a connection let go as they stop may hold the last share of a
  // room, whose timers are io_'s.
  ConnectionThreads connections_;
  // The listening socket's own strand, for accepting and stopping.
  boost::asio::strand<boost::asio::io_context::executor_type> strand_;
  std::unique_ptr<StaticFiles> files_;
  std::optional<boost::asio::ip::tcp::acceptor> acceptor_;
  std::optional<boost::asio::steady_timer> acceptPause_;
  unsigned short port_ = 0;
  std::mutex roomsMutex_;
  std::map<std::string, std::shared_ptr<Room>> rooms_;  // under roomsMutex_
  AddressRate newRooms_;                                // under roomsMutex_
  AddressRate misses_;                                  // under roomsMutex_
  JoinCodes joinCodes_;                                 // under roomsMutex_
  // Under roomsMutex_: where the people of an ended room play now, by the
  // ended room.
  std::map<std::string, std::string> nextRooms_;
};

}  // namespace kegel

#include "hosts/server/server.h"

#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <thread>
#include <vector>

#include "hostkit/time/real_time.h"
#include "hosts/server/net/allowed_hosts.h"
#include "hosts/server/net/client_address.h"
#include "hosts/server/net/http_session.h"
#include "hosts/server/room/tokens.h"
#include "os/report.h"
#include "os/temporary_file.h"

namespace kegel {
namespace {

// About 60 bits: hopeless to guess at the rate a single address may miss.
constexpr std::size_t kCodeLetters = 12;
// New codes tried before a new room is refused (one is in use only by chance,
// or when the store is out of reach).
constexpr int kCodeTries = 3;
// The rooms followed from an old room to the one its people play in now,
// at most: however often a family plays again in an evening, far fewer.
constexpr int kMostRoomsOn = 100;
// A failed accept (no file left for a socket) is tried again after this.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// The threads that serve the connections when the setting leaves it to the
// processors: one for each, but no more than this, as each room's program has
// a thread of its own besides.
constexpr unsigned kMostThreads = 8;

// Every file the process may have: each connection needs one.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// A server whose rooms folder cannot be written would keep no room: it does
// not start.  Only creating a file tells (a read-only mount refuses even
// root, whom the folder's permissions do not stop).
Result<void> CheckWritable(const std::filesystem::path& folder) {
  const TemporaryFile probe(folder, "probe");
  const auto created = probe.Created();
  if (created) return {};
  return Error{folder.string() + ": the rooms folder cannot be written (" + created.Why() +
               "), so the server could keep no room there"};
}

// Where a room's folder that cannot be restored is set aside: a name that is
// no room code, so no later start tries it again.
std::filesystem::path SetAsideName(const std::filesystem::path& folder) {
  return folder.string() + ".unrestorable";
}

}  // namespace

unsigned ServingThreads(std::size_t setting) {
  if (setting != 0) return static_cast<unsigned>(setting);
  return std::clamp(std::thread::hardware_concurrency(), 1U, kMostThreads);
}

Server::Server(ServerConfig config)
    : config_(std::move(config)),
      shares_(config_.settings.connections, config_.settings.connectionsPerAddress),
      connections_(ServingThreads(config_.settings.threads)),
      strand_(boost::asio::make_strand(io_)),
      newRooms_(config_.settings.newRoomRate),
      misses_(config_.settings.newRoomRate),
      joinCodes_(config_.store.get()) {}

Server::~Server() {
  if (config_.store) config_.store->OnLost({});
  std::map<std::string, std::shared_ptr<Room>> rooms;
  {
    std::lock_guard lock(roomsMutex_);
    rooms.swap(rooms_);
  }
  for (auto& [code, room] : rooms) room->Close(false);
}

Result<void> Server::Start() {
  RaiseFileLimit();
  std::error_code fileError;
  if (!std::filesystem::is_directory(config_.pageFolder, fileError)) {
    return Error{config_.pageFolder.string() + ": no folder of the page's files"};
  }
  std::filesystem::create_directories(config_.roomsFolder, fileError);
  if (fileError) return Error{config_.roomsFolder.string() + ": " + fileError.message()};
  if (auto writable = CheckWritable(config_.roomsFolder); !writable) return writable;
  files_ = std::make_unique<StaticFiles>(config_.pageFolder);
  boost::system::error_code error;
  const auto address = boost::asio::ip::make_address(config_.address, error);
  if (error) return Error{"--listen: '" + config_.address + "' is no IP address"};
  const boost::asio::ip::tcp::endpoint endpoint(address, config_.port);
  acceptor_.emplace(strand_);
  acceptor_->open(endpoint.protocol(), error);
  if (!error) acceptor_->set_option(boost::asio::socket_base::reuse_address(true), error);
  if (!error) acceptor_->bind(endpoint, error);
  if (!error) acceptor_->listen(boost::asio::socket_base::max_listen_connections, error);
  if (error) {
    return Error{"cannot listen on " + config_.address + " port " + std::to_string(config_.port) +
                 ": " + error.message()};
  }
  port_ = acceptor_->local_endpoint().port();
  if (config_.settings.hosts.empty()) config_.settings.hosts = DefaultHosts(config_.address, port_);
  acceptPause_.emplace(strand_);
  if (config_.store) {
    // The store's thread tells of a room that goes on at another server; it
    // closes on the server's threads.
    config_.store->OnLost(
        [this](const std::string& code) { boost::asio::post(io_, [this, code] { LetGo(code); }); });
    RemoveWorkingCopies();
  } else {
    RestoreRooms();
  }
  Accept();
  return {};
}

void Server::Accept() {
  // The socket is taken on the listening socket's own thread, so that what
  // waits for the next one when the server goes holds nothing of the
  // connections' threads.
  acceptor_->async_accept([this](boost::system::error_code error,
                                 boost::asio::ip::tcp::socket socket) {
    if (error == boost::asio::error::operation_aborted) return;
    if (error) {
      // Out of files for sockets: the stalled connections time out and free
      // theirs; meanwhile the server rests instead of spinning.
      acceptPause_->expires_after(kAcceptPause);
      acceptPause_->async_wait([this](boost::system::error_code waited) {
        if (!waited) Accept();
      });
      return;
    }
    // A proxy's connection counts against the client it names, once its
    // request says which.
    const std::string peer = PeerAddress(socket);
    auto ticket = shares_.Admit(IsTrustedProxy(peer, config_.settings.trustedProxies) ? "" : peer);
    if (ticket) {
      // A page waits for each screen and sound as it comes: a small message
      // held back until the page acknowledges the one before it (which the
      // page in turn delays) would add tens of milliseconds to a move.
      boost::system::error_code ignored;
      socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
      // Each connection on one of the connections' threads, in turn; a
      // room's socket moves on to its room's.
      boost::asio::io_context& thread = connections_.Next();
      boost::asio::post(thread, [this, socket = MovedTo(thread, std::move(socket)),
                                 ticket = std::move(*ticket), peer]() mutable {
        ServeHttp(*this, std::move(socket), std::move(ticket), peer);
      });
    } else {
      boost::system::error_code ignored;
      socket.close(ignored);
    }
    Accept();
  });
}

void Server::Run(bool signals) {
  std::optional<boost::asio::signal_set> stops;
  if (signals) {
    stops.emplace(io_, SIGINT, SIGTERM);
    stops->async_wait([this](boost::system::error_code, int) { Stop(); });
  }
  // Sending each screen and sound to every page of every room is most of the
  // server's work: the connections' threads share it, each connection on
  // one of them.
  connections_.Start();
  io_.run();
  connections_.Stop();
}

void Server::Stop() {
  boost::asio::post(strand_, [this] {
    boost::system::error_code ignored;
    if (acceptor_) acceptor_->close(ignored);
    std::map<std::string, std::shared_ptr<Room>> rooms;
    {
      std::lock_guard lock(roomsMutex_);
      rooms.swap(rooms_);
    }
    // The rooms stay on the disk, and come back when the server starts again;
    // those of the store are let go at once for another server to take.
    for (auto& [code, room] : rooms) room->Close(false);
    io_.stop();
  });
}

Room::Surroundings Server::SurroundingsOf(std::shared_ptr<RoomLease> lease) {
  return Room::Surroundings{io_,
                            config_.settings,
                            config_.makeGame,
                            config_.shippedFiles,
                            [this](const std::string& code) { CloseRoom(code); },
                            std::move(lease)};
}

std::size_t Server::RoomCount() {
  std::lock_guard lock(roomsMutex_);
  return rooms_.size();
}

Result<std::string> Server::NewRoom(const std::string& address) {
  std::lock_guard lock(roomsMutex_);
  if (!newRooms_.Allow(address)) return Error{"rate"};
  auto made = MakeRoom({});
  if (made) joinCodes_.Give(*made, config_.roomsFolder / *made);
  return made;
}

Result<std::string> Server::MakeRoom(const std::vector<Room::KeptSeat>& kept) {
  if (rooms_.size() >= config_.settings.rooms) return Error{"busy"};
  std::string code;
  std::shared_ptr<RoomLease> lease;
  for (int tries = 0; tries < kCodeTries && code.empty(); ++tries) {
    code = config_.settings.codePrefix + RandomCode(kCodeLetters);
    if (rooms_.count(code) != 0) {
      code.clear();
    } else if (config_.store) {
      // Another server's room may have the code already.
      auto taken = config_.store->TakeNew(code);
      if (!taken) {
        ReportLine("room " + code + " cannot be kept in the room store: " + taken.Why());
        code.clear();
      } else {
        lease = std::move(taken->lease);
      }
    }
  }
  if (code.empty()) return Error{"busy"};
  auto room =
      Room::Create(SurroundingsOf(std::move(lease)), code, config_.roomsFolder / code,
                   config_.settings.clockSeconds.value_or(LocalSecondsSinceMidnight()), kept);
  if (!room) {
    ReportLine("room " + code + " cannot be made: " + room.Why());
    return Error{"busy"};
  }
  rooms_[code] = *room;
  return code;
}

void Server::Again(const std::shared_ptr<Room>& room, RoomClient* client) {
  const auto kept = room->SeatsForAgain(client);
  if (!kept) return;
  std::string next;
  std::vector<std::shared_ptr<Room>> earlier;
  {
    std::lock_guard lock(roomsMutex_);
    const auto known = nextRooms_.find(room->Code());
    if (known != nextRooms_.end()) {
      next = known->second;
    } else {
      auto made = MakeRoom(*kept);
      if (!made) return;
      next = *made;
      nextRooms_[room->Code()] = next;
      joinCodes_.Move(room->Code(), config_.roomsFolder / room->Code(), next,
                      config_.roomsFolder / next);
      // The rooms whose people came to this one lead to the new one too: an
      // old address leads straight to the game of now, even once the rooms
      // between have closed.
      for (auto& [before, after] : nextRooms_) {
        if (after != room->Code()) continue;
        after = next;
        const auto found = rooms_.find(before);
        if (found != rooms_.end()) earlier.push_back(found->second);
      }
    }
  }
  room->GoneOnTo(next);
  for (const std::shared_ptr<Room>& before : earlier) before->GoneOnTo(next);
}

Server::Found Server::FindRoom(const std::string& code, const std::string& address) {
  std::lock_guard lock(roomsMutex_);
  const auto found = rooms_.find(code);
  if (found != rooms_.end()) {
    FollowOn(code, *found->second);
    return {found->second, false, joinCodes_.CodeOf(code), false, code};
  }
  if (config_.store && IsCodeText(code, kLongestRoomCode)) {
    Found taken = TakeOver(code);
    if (taken.room) FollowOn(code, *taken.room);
    if (taken.room || taken.elsewhere) return taken;
  }
  return {nullptr, !misses_.Allow(address), "", false, ""};
}

Server::Found Server::FindByJoinCode(const std::string& code, const std::string& address) {
  std::lock_guard lock(roomsMutex_);
  const std::string room = joinCodes_.RoomOf(code);
  const auto found = rooms_.find(room);
  if (found != rooms_.end()) return {found->second, false, joinCodes_.CodeOf(room), false, room};
  // Another server's room: the page goes on to it by its room code.
  if (!room.empty()) return {nullptr, false, code, false, room};
  return {nullptr, !misses_.Allow(address), "", false, ""};
}

void Server::FollowOn(const std::string& code, Room& room) {
  if (!config_.store) return;
  const auto known = nextRooms_.find(code);
  if (known == nextRooms_.end()) return;
  std::string newest = known->second;
  for (int step = 0; step < kMostRoomsOn; ++step) {
    const auto here = nextRooms_.find(newest);
    std::string after = here != nextRooms_.end() ? here->second : config_.store->NextRoom(newest);
    if (!IsCodeText(after, kLongestRoomCode) || after == newest) break;
    newest = std::move(after);
  }
  if (newest == known->second) return;
  known->second = newest;
  room.GoneOnTo(newest);
}

Server::Found Server::TakeOver(const std::string& code) {
  RoomStore::Miss miss = RoomStore::Miss::kNoRoom;
  auto taken = config_.store->TakeOver(code, miss);
  if (!taken) return {nullptr, false, "", miss == RoomStore::Miss::kHeld, ""};
  // The room's folder here is made anew from the store: the recording, the
  // seats and the short code, as a killed server leaves them in its own
  // folder.
  const std::filesystem::path folder = config_.roomsFolder / code;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder, error);
  std::string recording;
  for (const std::string& line : taken->recording) recording += line + "\n";
  TemporaryFile file(folder, "recording");
  bool written = file.Created() && file.Write(recording) && file.Replace(folder / "recording");
  if (written && !taken->seats.empty()) {
    TemporaryFile seats(folder, "seats");
    written = seats.Created() && seats.Write(taken->seats) && seats.Replace(folder / "seats");
  }
  if (written && !taken->joinCode.empty()) {
    TemporaryFile join(folder, "join-code");
    written =
        join.Created() && join.Write(taken->joinCode + "\n") && join.Replace(folder / "join-code");
  }
  if (written && !taken->next.empty()) {
    TemporaryFile next(folder, "next");
    written = next.Created() && next.Write(taken->next + "\n") && next.Replace(folder / "next");
  }
  auto room = written
                  ? Room::Restore(SurroundingsOf(taken->lease), code, folder)
                  : Result<std::shared_ptr<Room>>(Error{folder.string() + ": cannot be written"});
  if (!room) {
    ReportLine("room " + code + " cannot be taken over from the room store (" + room.Why() + ")");
    taken->lease->Release();
    return {nullptr, false, "", true, ""};
  }
  rooms_[code] = *room;
  return {*room, false, RestoreJoinCode(code, folder, **room), false, code};
}

std::string Server::RestoreJoinCode(const std::string& code, const std::filesystem::path& folder,
                                    const Room& room) {
  // The short code of a room whose people went on has gone with them.
  std::string next = room.Next();
  if (next.empty()) return joinCodes_.Restore(code, folder);
  nextRooms_[code] = std::move(next);
  return "";
}

std::shared_ptr<Room> Server::Detach(const std::string& code) {
  std::lock_guard lock(roomsMutex_);
  const auto found = rooms_.find(code);
  if (found == rooms_.end()) return nullptr;
  std::shared_ptr<Room> room = found->second;
  rooms_.erase(found);
  return room;
}

void Server::LetGo(const std::string& code) {
  const std::shared_ptr<Room> room = Detach(code);
  if (!room) return;
  {
    std::lock_guard lock(roomsMutex_);
    joinCodes_.Forget(code);
    nextRooms_.erase(code);
  }
  ReportLine("room " + code + " stops here: it goes on at another server");
  room->Close(false);
  // Its working copy here is out of date from now on, unless the room has
  // come back here meanwhile.
  std::lock_guard lock(roomsMutex_);
  if (rooms_.count(code) != 0) return;
  std::error_code error;
  std::filesystem::remove_all(config_.roomsFolder / code, error);
}

void Server::CloseRoom(const std::string& code) {
  const std::shared_ptr<Room> room = Detach(code);
  if (!room) return;
  {
    std::lock_guard lock(roomsMutex_);
    joinCodes_.Drop(code);
    nextRooms_.erase(code);
  }
  room->Close(true);
}

void Server::RemoveWorkingCopies() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(config_.roomsFolder, error)) {
    std::error_code kind;
    if (entry.is_directory(kind) &&
        IsCodeText(entry.path().filename().string(), kLongestRoomCode)) {
      std::filesystem::remove_all(entry.path(), kind);
    }
  }
}

void Server::RestoreRooms() {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(config_.roomsFolder, error)) {
    std::error_code kind;
    if (entry.is_directory(kind) &&
        IsCodeText(entry.path().filename().string(), kLongestRoomCode)) {
      folders.push_back(entry.path());
    }
  }
  for (const std::filesystem::path& folder : folders) {
    const std::string code = folder.filename().string();
    auto room = Room::Restore(SurroundingsOf(), code, folder);
    if (room) {
      std::lock_guard lock(roomsMutex_);
      rooms_[code] = *room;
      RestoreJoinCode(code, folder, **room);
      continue;
    }
    const std::filesystem::path aside = SetAsideName(folder);
    std::error_code moved;
    std::filesystem::rename(folder, aside, moved);
    ReportLine("room " + code + " cannot be restored (" + room.Why() + "); " +
               (moved ? "nor can its folder be set aside: " + moved.message()
                      : "its folder is kept as " + aside.string()));
  }
}

}  // namespace kegel

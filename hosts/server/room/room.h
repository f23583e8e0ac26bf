#pragma once

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/input/key_source.h"
#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "hosts/server/room/room_host.h"
#include "hosts/server/room/screen_slots.h"
#include "hosts/server/room/seat_rules.h"
#include "hosts/server/room/sized_thread.h"
#include "hosts/server/server_settings.h"
#include "hosts/server/store/room_store.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace kegel {

// What a room runs: the program, and a computer player that answers for any
// seat it is asked about (the room asks it only for its computer seats).
struct RoomGame {
  Program program;
  std::unique_ptr<KeySource> computer;
};
using RoomGameMaker = std::function<RoomGame()>;

// The room's screen as it hands it to its connections: the frame, numbered
// from 1 in the room's order, and the message that brings the screen before
// it (number - 1) to it, which is the whole screen when there was none; no
// message when nobody was in the room to receive it.
struct RoomScreen {
  std::shared_ptr<const VideoFrame> frame;
  std::uint64_t number = 0;
  std::shared_ptr<OutgoingScreen> change;
};

// One connection to a room, as the room sees it.  The calls come from any
// thread and never block.
class RoomClient {
 public:
  virtual ~RoomClient() = default;
  // A text message, or (binary) the sound pieces the room has played.
  virtual void Send(std::shared_ptr<const std::string> message, bool binary) = 0;
  // The room's screen is now `screen`; the connection sends the page what
  // changed since what it last sent it.
  virtual void Show(const RoomScreen& screen) = 0;
  // Ends the connection once what is queued has gone, saying why.
  virtual void Drop(const std::string& why) = 0;
};

// A room: one program on its own machine and thread, its seats, the people
// and spectators connected to it, and its files in its own folder (the
// recording, the seats and the game directory).  Seat tokens are kept only as
// digests.
class Room final : private RoomOutput, public std::enable_shared_from_this<Room> {
 public:
  // `closeIdle` is called on the server's thread when the room has had no
  // connection for the idle time (the unjoined time while no person has
  // taken a seat); the server then closes it.
  struct Surroundings {
    boost::asio::io_context& io;
    const ServerSettings& settings;
    RoomGameMaker makeGame;
    std::filesystem::path shippedFiles;
    std::function<void(const std::string& code)> closeIdle;
    // The room's lease in the store the servers share, which keeps every
    // line of its recording and its seats as well; none: its folder alone
    // keeps it.
    std::shared_ptr<RoomLease> lease = nullptr;
  };

  // A new room in `folder` (made here), its time of day `clockSeconds`; an
  // error sentence, and no folder left behind, when it cannot be made.
  // A seat as a new game of the same people takes it over: the digest of its
  // token (empty: nobody's) and whether the computer was given it.
  struct KeptSeat {
    std::string tokenDigest;
    bool computer = false;
  };
  // `kept`: the seats of the room whose people play again here (each held
  // for its person as after a restore), else none.
  static Result<std::shared_ptr<Room>> Create(Surroundings surroundings, std::string code,
                                              std::filesystem::path folder, double clockSeconds,
                                              const std::vector<KeptSeat>& kept = {});
  // The room a killed server left in `folder`, from its recording, up to its
  // last whole key; an error sentence when the folder holds no room that can
  // be restored.
  static Result<std::shared_ptr<Room>> Restore(Surroundings surroundings, std::string code,
                                               std::filesystem::path folder);
  ~Room();
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  const std::string& Code() const { return code_; }

  // A connection joins: as a spectator with `watch`, else at the seat whose
  // token it brings, else at the first free seat (a spectator when none is
  // free).  The events after `sinceEvent` are sent again.  False when the
  // room has no place for it (it is told why and dropped).
  bool Join(const std::shared_ptr<RoomClient>& client, const std::string& token, bool watch,
            std::uint64_t sinceEvent);
  void Leave(RoomClient* client);
  // A key from a connection, by its protocol name (already checked).
  void Key(RoomClient* client, const std::string& key);
  // The person who answers the table's questions gives a free seat to the
  // computer.
  void GiveToComputer(RoomClient* client, int seat);

  // The seats for a new game of the same people, when `client` is the
  // person of a seat and the room's program has ended; else nothing (and
  // the client is told it is refused).
  std::optional<std::vector<KeptSeat>> SeatsForAgain(RoomClient* client);
  // The people play in the room `code` now, where their seats wait for
  // them: every connection is told, and so is every one that joins from now
  // on, right after its welcome.  Kept in the room's folder (and the store).
  void GoneOnTo(const std::string& code);
  // The room its people play in now; "" while they have not gone on.
  std::string Next() const;

  // Stops the program and its thread; the files, and the room in the store,
  // stay unless `remove` (a room that stays in the store is let go there for
  // another server to take).
  void Close(bool remove);

  std::size_t Connections() const;

 private:
  struct Seat {
    std::string tokenDigest;  // empty: nobody has taken it
    RoomClient* client = nullptr;
    bool computer = false;  // the computer plays it
    bool away = false;      // its person dropped and is held for
    std::unique_ptr<boost::asio::steady_timer> hold;
  };
  struct Connection {
    std::shared_ptr<RoomClient> client;
    int seat = 0;  // 0: a spectator
  };

  Room(Surroundings surroundings, std::string code, std::filesystem::path folder);
  void Start(double clockSeconds, std::optional<Recording> restored);
  void RunProgram();
  // Keeps a line of the recording in the store; a line refused there stops
  // the program before any page sees what it recorded.
  bool CopyLine(std::string_view line);
  KeyRecorder::Copy CopyOrNone();
  // The program has ended: every page is told, after its last screen.
  void Ended();

  // RoomOutput, on the program's thread.
  void Screen(std::shared_ptr<const VideoFrame> frame) override;
  void Sound(const SoundMessage& sound) override;
  void Asked(const Question& question) override;
  void Happened(const GameEvent& event) override;
  void CaughtUp() override;
  void KeyTaken() override;

  // The rest need the lock.
  void Broadcast(std::shared_ptr<const std::string> message, bool binary);
  void Tell(RoomClient& client, const std::string& line);
  Seating SeatingNow() const;
  std::string SeatsLine() const;
  std::string QuestionLine() const;
  // The players' names of the game now, a `name SEAT NAME` line for each.
  std::vector<std::string> NameLines() const;
  void SaveSeats();
  void SaveNext();
  void HoldSeat(int seat);
  // When the question asked is one the room's computer answers itself (the
  // table's with no person there, the colour settings of its seats), its key
  // comes after a player's pause.
  void ArmComputersAnswer();
  void ArmIdleClose();

  Surroundings surroundings_;
  const std::string code_;
  const std::filesystem::path folder_;

  // Made once by Start, used by the program's thread.
  std::unique_ptr<KeyRecorder> recorder_;
  std::optional<ReplayFeed> replay_;
  std::unique_ptr<RoomHost> host_;
  std::unique_ptr<Machine> machine_;
  RoomGame game_;
  std::unique_ptr<KeySource> gate_;
  SizedThread thread_;
  std::size_t copiedLines_ = 0;
  bool playing_ = false;  // the program's thread has started

  mutable std::mutex mutex_;
  std::array<Seat, 5> seats_;  // 1 to 4
  std::vector<Connection> connections_;
  RoomScreen shown_;  // the latest screen; no frame before the first
  Question question_;
  std::uint64_t questionCount_ = 0;  // questions asked so far
  bool answered_ = false;            // a key for question_ waits to be taken
  bool live_ = false;
  bool ended_ = false;  // the program has ended
  std::uint64_t eventCount_ = 0;
  std::deque<std::pair<std::uint64_t, std::string>> events_;
  std::vector<std::string> names_;  // the players of the game now, seat 1 first
  std::string next_;                // the room its people play in now, once they have gone on
  std::unique_ptr<boost::asio::steady_timer> idle_;
  std::unique_ptr<boost::asio::steady_timer> computersAnswer_;
  bool closed_ = false;
};

}  // namespace kegel

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/result.h"

namespace kegel {

// One server's hold on one room in a store the servers share: only the
// holder writes the room, and a write after the hold has passed is refused,
// so a server cut off from the store never adds to a room another has taken
// over.  The calls come from any thread.
class RoomLease {
 public:
  virtual ~RoomLease() = default;
  // Line `index` (from 0) of the room's recording, kept before it returns;
  // false when the store refuses it (the hold has passed) or stays out of
  // reach until it would have.
  virtual bool Append(std::size_t index, std::string_view line) = 0;
  // The room's seats, in the text of its seats file; false as for Append.
  virtual bool SaveSeats(const std::string& text) = 0;
  // The room where the room's people play now, after it has ended; false
  // as for Append.
  virtual bool SaveNext(const std::string& code) = 0;
  // Lets the room go at once, for the next server to take it (it is kept).
  virtual void Release() = 0;
  // The room has closed for good: it goes from the store.
  virtual void Remove() = 0;
};

// What a server takes from the store for a room it is to play.
struct TakenRoom {
  std::shared_ptr<RoomLease> lease;
  std::vector<std::string> recording;  // its lines, none for a new room
  std::string seats;                   // the seats file's text, empty if never saved
  std::string joinCode;                // its short code, empty if it has none
  std::string next;                    // where its people play now, empty if they do not
};

// The rooms of several servers, kept where each of them reaches: a room is
// played by the server that holds its lease, and goes on at another when
// that one dies, once the lease has lapsed.
class RoomStore {
 public:
  enum class Miss {
    kNoRoom,  // the store holds no room of that code
    kHeld,    // another server holds it, or the store is out of reach
  };
  virtual ~RoomStore() = default;
  // A new room's code for this server; false when the code is in use.
  virtual Result<TakenRoom> TakeNew(const std::string& code) = 0;
  // A room another server played, once its lease has lapsed; while it is
  // held, the holder is asked to hand it over.
  virtual Result<TakenRoom> TakeOver(const std::string& code, Miss& miss) = 0;
  // `lost` is called (on a thread of the store) with the code of each room
  // this server is to stop at once: its lease could not be renewed in time,
  // or another server, which its pages reach now, asks for it (a lease
  // kept is let go as the room closes).
  virtual void OnLost(std::function<void(const std::string& code)> lost) = 0;

  // The short codes, which lead to the rooms from every server: `join`
  // leads to `room` from now on (over the room it led to, when `replace`);
  // false when it leads to another room, or the store is out of reach.
  virtual bool LeadJoinCode(const std::string& join, const std::string& room, bool replace) = 0;
  // The room `join` leads to; empty for none, or when the store is out of
  // reach.
  virtual std::string RoomOfJoinCode(const std::string& join) = 0;
  // `join` leads nowhere from now on, unless it leads to another room than
  // `room`.
  virtual void ForgetJoinCode(const std::string& join, const std::string& room) = 0;

  // The room the people of the room `code` went on to, as its lease saved
  // it; empty for none, or when the store is out of reach.
  virtual std::string NextRoom(const std::string& code) = 0;
};

}  // namespace kegel

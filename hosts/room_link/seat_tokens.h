#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "hostkit/room/room_address.h"

namespace kegel {

// The seats' tokens of the rooms this user has joined, kept in the user's
// state folder ($XDG_STATE_HOME/kegelrace/seats, else
// ~/.local/state/kegelrace/seats), a file for each server and room, so that
// a front end that comes back to a room takes its seat again.
class SeatTokens {
 public:
  // In the user's state folder; none when neither variable names one.
  static std::optional<SeatTokens> OfUser();
  explicit SeatTokens(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The token kept for the room; empty when there is none.
  std::string Find(const RoomAddress& address, const std::string& room) const;
  // Keeps the token for the room (empty: forgets it); false when it cannot.
  bool Keep(const RoomAddress& address, const std::string& room, const std::string& token) const;

 private:
  std::filesystem::path FileOf(const RoomAddress& address, const std::string& room) const;
  std::filesystem::path folder_;
};

}  // namespace kegel

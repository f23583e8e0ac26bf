#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "hosts/server/store/room_store.h"

namespace kegel {

// The short codes that lead to rooms: six letters and digits without
// look-alikes, easy to read out and to type on a phone, one for each room for
// as long as the room lives.  Each is kept in its room's folder, so a room a
// restarted server restores keeps its code.  With a store, each code also
// leads to its room there, so that every server finds the room of a code,
// and the server that takes a room over keeps its code.  Not safe for
// threads: the server holds its rooms' lock around every call.
class JoinCodes {
 public:
  explicit JoinCodes(RoomStore* store = nullptr) : store_(store) {}

  // A new code for the room `room`, saved in its `folder`.
  std::string Give(const std::string& room, const std::filesystem::path& folder);
  // The code saved in a restored room's `folder`, or a new one when it has
  // none that is free.
  std::string Restore(const std::string& room, const std::filesystem::path& folder);
  // The room `code` leads to ("" for none), with a store maybe another
  // server's; letter case does not count.
  std::string RoomOf(const std::string& code) const;
  // The code of `room` ("" for none).
  std::string CodeOf(const std::string& room) const;
  // The room goes from this server (the store keeps its code).
  void Forget(const std::string& room);
  // The room has closed: its code leads nowhere from now on.
  void Drop(const std::string& room);
  // The code of `from` leads to `to` from now on: it goes from the folder of
  // `from` to that of `to`.
  void Move(const std::string& from, const std::filesystem::path& fromFolder, const std::string& to,
            const std::filesystem::path& toFolder);

 private:
  std::string Take(const std::string& room, std::string code);
  std::string Save(const std::string& room, std::string code, const std::filesystem::path& folder);

  RoomStore* store_;
  std::map<std::string, std::string> rooms_;  // by code
  std::map<std::string, std::string> codes_;  // by room
};

// Whether `text` is a join code's form (either letter case).
bool IsJoinCodeText(const std::string& text);

}  // namespace kegel

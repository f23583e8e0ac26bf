/*
 * Keeps seat tokens as one-line files in a folder found through the environment. Find and Keep
 * both get the file's name from FileOf, so what one writes the other reads. A token that cannot be
 * read or has the wrong form counts as none.
 */
#include "hosts/room_link/seat_tokens.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "os/output_file.h"

namespace kegel {
namespace {

constexpr std::size_t kLongestToken = 64;

bool Plain(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 && c < 0x80;
  });
}

}  // namespace

std::optional<SeatTokens> SeatTokens::OfUser() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative path is passed over, as it would depend on the directory the program starts in.
  if (state != nullptr && std::filesystem::path(state).is_absolute()) {
    return SeatTokens(std::filesystem::path(state) / "kegelrace/seats");
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && std::filesystem::path(home).is_absolute()) {
    return SeatTokens(std::filesystem::path(home) / ".local/state/kegelrace/seats");
  }
  return std::nullopt;
}

std::filesystem::path SeatTokens::FileOf(const RoomAddress& address,
                                         const std::string& room) const {
  // The host holds only letters, digits, '-', '.' and an IPv6 address's ':',
  // the room only letters and digits (ParseRoomAddress): no name can leave
  // the folder.
  std::string host = address.host;
  // Host ::1, port 8080 and room abc give the name __1_8080_abc.
  std::replace(host.begin(), host.end(), ':', '_');
  return folder_ / (host + "_" + std::to_string(address.port) + "_" + room);
}

std::string SeatTokens::Find(const RoomAddress& address, const std::string& room) const {
  std::ifstream file(FileOf(address, room));
  std::string token;
  // An empty first line fails in Plain, and a longer text than a token may have is not cut but
  // refused.
  if (!std::getline(file, token) || token.size() > kLongestToken || !Plain(token)) return {};
  return token;
}

bool SeatTokens::Keep(const RoomAddress& address, const std::string& room,
                      const std::string& token) const {
  std::error_code error;
  if (token.empty()) {
    // Forgetting a token that was not kept succeeds: remove reports no error for a file that is
    // not there.
    std::filesystem::remove(FileOf(address, room), error);
    return !error;
  }
  std::filesystem::create_directories(folder_, error);
  if (error) return false;
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, error);
  auto file = OutputFile::Open(FileOf(address, room));
  return file && file->Write(token + "\n") && file->Commit();
}

}  // namespace kegel

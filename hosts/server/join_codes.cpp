#include "hosts/server/join_codes.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "hosts/server/room/tokens.h"
#include "os/report.h"
#include "os/temporary_file.h"

namespace kegel {
namespace {

// About 30 bits: with the misses an address may make (as for room codes),
// finding a room by guessing takes far longer than a room lives.
constexpr std::size_t kLetters = 6;
constexpr const char* kFileName = "join-code";
// Codes tried in the store before a code is kept by this server alone (one
// is in use only by chance, or when the store is out of reach).
constexpr int kStoreTries = 3;
// The longest room code (a prefix and its random letters).
constexpr std::size_t kRoomLetters = 24;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
  return text;
}

}  // namespace

bool IsJoinCodeText(const std::string& text) {
  return text.size() == kLetters && IsCodeText(Lower(text), kLetters);
}

std::string JoinCodes::Take(const std::string& room, std::string code) {
  rooms_[code] = room;
  codes_[room] = code;
  return code;
}

std::string JoinCodes::Give(const std::string& room, const std::filesystem::path& folder) {
  std::string code;
  for (int tries = 1;; ++tries) {
    code = RandomCode(kLetters);
    if (rooms_.count(code) != 0) continue;
    // Another server's room may have the code; a store out of reach leaves
    // the code to this server alone.
    if (store_ == nullptr || store_->LeadJoinCode(code, room, false)) break;
    if (tries == kStoreTries) {
      ReportLine("room " + room + ": its join code cannot be kept in the room store");
      break;
    }
  }
  return Save(room, std::move(code), folder);
}

void JoinCodes::Move(const std::string& from, const std::filesystem::path& fromFolder,
                     const std::string& to, const std::filesystem::path& toFolder) {
  std::string code = CodeOf(from);
  Forget(from);
  std::error_code ignored;
  std::filesystem::remove(fromFolder / kFileName, ignored);
  if (code.empty()) {
    Give(to, toFolder);
    return;
  }
  if (store_ != nullptr && !store_->LeadJoinCode(code, to, true)) {
    ReportLine("room " + to + ": its join code cannot be kept in the room store");
  }
  Save(to, std::move(code), toFolder);
}

std::string JoinCodes::Save(const std::string& room, std::string code,
                            const std::filesystem::path& folder) {
  TemporaryFile file(folder, kFileName);
  if (!file.Created() || !file.Write(code + "\n") || !file.Replace(folder / kFileName)) {
    ReportLine("room " + room + ": cannot save its join code");
  }
  return Take(room, std::move(code));
}

std::string JoinCodes::Restore(const std::string& room, const std::filesystem::path& folder) {
  RemoveStaleTemporaryFilesOf(folder / kFileName);
  std::ifstream file(folder / kFileName);
  std::string code;
  if (std::getline(file, code) && IsJoinCodeText(code) && code == Lower(code) &&
      rooms_.count(code) == 0) {
    return Take(room, std::move(code));
  }
  return Give(room, folder);
}

std::string JoinCodes::RoomOf(const std::string& code) const {
  const auto found = rooms_.find(Lower(code));
  if (found != rooms_.end()) return found->second;
  if (store_ == nullptr || !IsJoinCodeText(code)) return "";
  const std::string room = store_->RoomOfJoinCode(Lower(code));
  return IsCodeText(room, kRoomLetters) ? room : "";
}

std::string JoinCodes::CodeOf(const std::string& room) const {
  const auto found = codes_.find(room);
  return found == codes_.end() ? "" : found->second;
}

void JoinCodes::Drop(const std::string& room) {
  const std::string code = CodeOf(room);
  if (code.empty()) return;
  if (store_ != nullptr) store_->ForgetJoinCode(code, room);
  Forget(room);
}

void JoinCodes::Forget(const std::string& room) {
  const auto found = codes_.find(room);
  if (found == codes_.end()) return;
  rooms_.erase(found->second);
  codes_.erase(found);
}

}  // namespace kegel

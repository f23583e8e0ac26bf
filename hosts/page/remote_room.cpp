#include "hosts/page/remote_room.h"

#include <memory>
#include <string_view>

#include "hostkit/wire/kept_changes.h"
#include "hostkit/wire/screen_wire.h"

namespace kegel {
namespace {

// The largest message a room sends: a whole pixel screen and its head.
constexpr std::size_t kLargestMessage = 2 << 20;

std::unique_ptr<RemoteRoom>& Instance() {
  static std::unique_ptr<RemoteRoom> room;
  return room;
}

}  // namespace

RemoteRoom* RemoteRoom::Current() {
  return Instance().get();
}

RemoteRoom& RemoteRoom::Start() {
  if (!Instance()) Instance() = std::make_unique<RemoteRoom>();
  return *Instance();
}

std::uint8_t* RemoteRoom::Buffer(std::size_t size) {
  buffer_.resize(std::min(size, kLargestMessage));
  return buffer_.data();
}

bool RemoteRoom::Take(std::size_t size, double seconds) {
  if (size > buffer_.size()) return false;
  const std::string_view message(reinterpret_cast<const char*>(buffer_.data()), size);
  if (message.size() > 1 && message[1] == kSoundPieces) {
    SoundMessage sound;
    if (!DecodeSound(message, sound)) return false;
    speaker_.Take(sound, seconds);
    return true;
  }
  // Only a whole screen comes before the first screen.
  if (!haveScreen_ && (message.size() < 2 || message[1] != kWholeScreen)) return false;
  if (!kept_.Apply(message, frame_)) return false;
  haveScreen_ = true;
  ++generation_;
  return true;
}

}  // namespace kegel

/*
 * Keeps the one room a page shows and passes its messages on from a byte buffer. The page asks for
 * the buffer, writes a message there and has it taken; the view sorts it, and sound goes straight
 * to the speaker. A screen only rests in the view until the next picture update draws it.
 */
#include "hosts/page/remote_room.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "hosts/page/page_bridge.h"

namespace kegel {
namespace {

// The largest message a room sends: a whole pixel screen and its head.
constexpr std::size_t kLargestMessage = 2 << 20;

std::unique_ptr<RemoteRoom>& Instance() {
  static std::unique_ptr<RemoteRoom> room;
  return room;
}

}  // namespace

RemoteRoom::RemoteRoom()
    : announcer_([](const std::string& sentence) { kegel_page_announce(sentence.c_str()); }) {
  view_.SetListener(&announcer_);
}

RemoteRoom* RemoteRoom::Current() {
  return Instance().get();
}

RemoteRoom& RemoteRoom::Start() {
  // Later calls give the same room, so its speaker setting and the names learnt outlast a new
  // connection.
  if (!Instance()) Instance() = std::make_unique<RemoteRoom>();
  return *Instance();
}

void RemoteRoom::Open(std::string code, bool watch) {
  view_ = RoomView(std::move(code), watch);
  view_.SetListener(&announcer_);
}

std::uint8_t* RemoteRoom::Buffer(std::size_t size) {
  buffer_.resize(std::min(size, kLargestMessage));
  return buffer_.data();
}

bool RemoteRoom::Take(std::size_t size, double seconds) {
  // Checked before the bytes are read: after Buffer(100), a size of 101 is refused.
  if (size > buffer_.size()) return false;
  const std::string_view message(reinterpret_cast<const char*>(buffer_.data()), size);
  const RoomView::Bytes taken = view_.TakeBytes(message);
  if (taken == RoomView::Bytes::kSound) speaker_.Take(view_.Sound(), seconds);
  return taken != RoomView::Bytes::kBad;
}

}  // namespace kegel

#include "hosts/audio/room_sound.h"

namespace kegel {
namespace {

// A longer gap between two messages is a rest: the next one starts at once.
constexpr std::uint64_t kLongestGap = 1200;  // music ticks, about two seconds

}  // namespace

RoomSound::RoomSound(int volume, bool muted) {
  auto device = AudioDevice::Open(volume);
  if (!device) {
    noDevice_ = device.Why();
    return;
  }
  device_ = std::move(*device);
  device_->SetMuted(muted);
  pieces_.OnNews([this] { device_->Wake(); });
  device_->Play(pieces_);
}

RoomSound::~RoomSound() {
  if (device_) device_->Stop();
}

void RoomSound::SetMuted(bool muted) {
  if (device_) device_->SetMuted(muted);
}

void RoomSound::Take(const SoundMessage& sound) {
  if (!device_ || sound.pieces.empty()) return;
  // While the last pieces still play, the next keep their distance.
  if (any_ && pieces_.HasSound() && sound.startTick > queuedEnd_ &&
      sound.startTick - queuedEnd_ <= kLongestGap) {
    pieces_.Played(0, sound.startTick - queuedEnd_);
  }
  std::uint64_t end = sound.startTick;
  for (const SoundPiece& piece : sound.pieces) {
    pieces_.Played(piece.divisor, piece.ticks);
    end += piece.ticks;
  }
  pieces_.Flush();
  queuedEnd_ = end;
  any_ = true;
}

}  // namespace kegel

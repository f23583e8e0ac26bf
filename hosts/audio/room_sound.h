#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hostkit/sound/played_pieces.h"
#include "hostkit/wire/screen_wire.h"
#include "hosts/audio/audio_device.h"

namespace kegel {

// Plays a room's sound on the computer's sound device: the pieces its
// speaker played; a message that comes while the last one still plays
// follows it at its distance in music ticks, when that is short, and any
// other starts at once.  Silent without a device.
class RoomSound {
 public:
  RoomSound(int volume, bool muted);
  ~RoomSound();
  RoomSound(const RoomSound&) = delete;
  RoomSound& operator=(const RoomSound&) = delete;

  const std::optional<std::string>& NoDevice() const { return noDevice_; }
  // On one thread only.
  void Take(const SoundMessage& sound);
  void SetMuted(bool muted);

 private:
  std::unique_ptr<AudioDevice> device_;
  std::optional<std::string> noDevice_;
  PlayedPieces pieces_;
  bool any_ = false;
  std::uint64_t queuedEnd_ = 0;  // the music tick where the pieces handed on end
};

}  // namespace kegel

#pragma once

#include "hostkit/sound/synth.h"

namespace kegel {

// What the audio device plays, whatever the host: pieces of sound read on the
// audio thread.  The device tells where each block of its buffer begins, and
// while its last block was all silence it sleeps until the source has
// something again and wakes it (AudioDevice::Wake).
class DeviceSource : public SoundSource {
 public:
  // A block of the device's buffer begins; what it consumes is heard during
  // the next period.
  virtual void BeginBlock() {}
  // Whether anything is there to be played: an idle device sleeps until so.
  virtual bool HasSound() = 0;
  // The device has stopped and plays nothing more.
  virtual void Stopped() {}
};

}  // namespace kegel

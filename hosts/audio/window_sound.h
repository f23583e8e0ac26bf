#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hostkit/run/program_shell.h"
#include "hostkit/sound/played_pieces.h"
#include "hosts/audio/audio_device.h"
#include "hosts/audio/heard_queue.h"
#include "hosts/audio/timed_tone_consumer.h"
#include "pc/machine.h"

namespace kegel {

// The sound of the windowed program, set up once at the start as one of
// these:
// - the plain window with a sound device: the device plays the live tone
//   queue;
// - a host that plays the queue itself (while the window records or replays)
//   with a sound device: the device plays what that host hands on (Pieces);
// - no sound device (none opens, or the clock runs faster than real time, as
//   in tests): the plain window's queue is played silently in real time, so
//   the game keeps its pace, and a host that plays the queue itself hands on
//   nothing.
// The device is opened even when the sound starts muted, so it can be turned
// on; the mute and the volume apply to it the same way in either setup.
class WindowSound final : public ProgramShell::Sound, private Machine::Observer {
 public:
  struct Choice {
    bool hostPlaysQueue = false;
    int volume = 100;  // percent
    bool muted = false;
    int speedup = 1;  // a device opens only at 1
  };

  WindowSound(Machine& machine, const Choice& choice);
  ~WindowSound() override;
  WindowSound(const WindowSound&) = delete;
  WindowSound& operator=(const WindowSound&) = delete;

  // Why no sound device opened, when one was tried.
  const std::optional<std::string>& NoDevice() const { return noDevice_; }
  bool HasDevice() const { return device_ != nullptr; }
  // Where a host that plays the queue itself hands on what played; none
  // without a device.
  PlayedPieces* Pieces() override { return device_ && hostPlaysQueue_ ? &pieces_ : nullptr; }

  // Starts playing; before the program starts.
  void Start() override;
  // Stops playing; after the program's thread has ended.
  void Stop() override;
  void SetMuted(bool muted);

 private:
  // Wakes the consumer of the live queue for each entry queued.
  void ToneQueued(const ToneEntry&) override;

  Machine& machine_;
  const bool hostPlaysQueue_;
  std::unique_ptr<AudioDevice> device_;
  std::optional<std::string> noDevice_;
  std::optional<HeardQueue> heard_;
  PlayedPieces pieces_;
  std::optional<TimedToneConsumer> silent_;
};

}  // namespace kegel

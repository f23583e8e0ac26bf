/*
 * Picks one consumer for the machine's tones when constructed; the other methods then act on
 * whichever of device_ and silent_ exists. In the plain setup the object observes the machine and
 * turns each queued tone into a wake-up.
 */
#include "hosts/audio/window_sound.h"

namespace kegel {

WindowSound::WindowSound(Machine& machine, const Choice& choice)
    : machine_(machine), hostPlaysQueue_(choice.hostPlaysQueue) {
  if (choice.speedup == 1) {
    if (auto device = AudioDevice::Open(choice.volume)) {
      device_ = std::move(*device);
      device_->SetMuted(choice.muted);
    } else {
      noDevice_ = device.Why();
    }
  }
  if (hostPlaysQueue_) {
    if (device_) pieces_.OnNews([this] { device_->Wake(); });
    return;
  }
  if (device_) {
    heard_.emplace(machine.Speaker());
  } else {
    silent_.emplace(choice.speedup);
  }
  machine.AddObserver(*this);
}

WindowSound::~WindowSound() {
  // Stopping comes first because heard_ and pieces_, which the device plays from, are destroyed
  // before device_.
  Stop();
  if (!hostPlaysQueue_) machine_.RemoveObserver(*this);
}

void WindowSound::Start() {
  if (device_) {
    device_->Play(hostPlaysQueue_ ? static_cast<DeviceSource&>(pieces_) : *heard_);
  } else if (silent_) {
    silent_->Start(machine_.Speaker());
  }
}

void WindowSound::Stop() {
  if (device_) device_->Stop();
  if (silent_) silent_->Stop();
}

void WindowSound::SetMuted(bool muted) {
  if (device_) device_->SetMuted(muted);
}

void WindowSound::ToneQueued(const ToneEntry&) {
  if (device_) {
    device_->Wake();
  } else {
    // The observer is added only after one of the two is set up, so without a device silent_ is
    // there.
    silent_->Queued();
  }
}

}  // namespace kegel

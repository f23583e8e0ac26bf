#include "hosts/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <stdexcept>

namespace kegel {
namespace {

// The longest sleep of an idle callback: SDL holds the device's lock while
// the callback runs, so a sleep never keeps it for long.
constexpr std::chrono::seconds kLongestSleep{1};

}  // namespace

Result<std::unique_ptr<AudioDevice>> AudioDevice::Open(int volume) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Error{SDL_GetError()};
  std::unique_ptr<AudioDevice> device(new AudioDevice());
  SDL_AudioSpec wanted{};
  wanted.freq = kPreferredRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kMostFrames;
  wanted.callback = &AudioDevice::Fill;
  wanted.userdata = device.get();
  SDL_AudioSpec given{};
  // SDL converts the format, the channels and the buffer size where the device
  // differs; only the rate is taken as the device gives it.
  device->id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &given, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  // On failure the destructor gives the audio subsystem back.
  if (device->id_ == 0) return Error{SDL_GetError()};
  if (!Synth::PlaysAt(given.freq)) {
    return Error{"sample rate " + std::to_string(given.freq) + " is not supported"};
  }
  device->synth_.emplace(given.freq, volume / 100.0);
  device->frames_ = given.samples;
  return device;
}

AudioDevice::~AudioDevice() {
  Stop();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Play(DeviceSource& source) {
  // The device is paused until now, so the callback sees the source only once
  // it is there.
  source_ = &source;
  SDL_PauseAudioDevice(id_, 0);
}

void AudioDevice::Wake() {
  // The sound is in the source before the lock is taken: a callback about to
  // sleep either sees it or is already waiting when the notice comes.
  { const std::lock_guard lock(sleep_); }
  wake_.notify_one();
}

void AudioDevice::SleepWhileIdle() {
  std::unique_lock lock(sleep_);
  wake_.wait_for(lock, kLongestSleep, [this] { return stopping_ || source_->HasSound(); });
}

void AudioDevice::Stop() {
  if (id_ == 0) return;
  {
    const std::lock_guard lock(sleep_);
    stopping_ = true;
  }
  wake_.notify_one();
  // Closing waits for a callback that is running.
  SDL_CloseAudioDevice(id_);
  id_ = 0;
  if (source_ != nullptr) source_->Stopped();
}

void AudioDevice::Fill(void* device, std::uint8_t* stream, int bytes) {
  // SDL calls it only while the device is not paused, that is after Play.
  auto& self = *static_cast<AudioDevice*>(device);
  const std::span<float> out(reinterpret_cast<float*>(stream),
                             static_cast<std::size_t>(bytes) / sizeof(float));
  self.source_->BeginBlock();
  if (self.idle_) self.SleepWhileIdle();
  self.idle_ = self.synth_->Render(*self.source_, out) == 0;
  if (self.muted_.load(std::memory_order_relaxed)) std::fill(out.begin(), out.end(), 0.0f);
}

}  // namespace kegel

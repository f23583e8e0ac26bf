#include "platform/sdl/audio_device.h"

#include <SDL.h>

#include <span>
#include <stdexcept>

namespace kegel {

std::unique_ptr<AudioDevice> AudioDevice::Open(ToneQueue& queue, int volume, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<AudioDevice> device(new AudioDevice(queue));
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
  if (device->id_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  try {
    device->synth_.emplace(given.freq, volume / 100.0);
  } catch (const std::invalid_argument& unsupported) {
    error = unsupported.what();
    return nullptr;  // the destructor closes the device
  }
  device->frames_ = given.samples;
  // The device opens paused; the callback starts only now that the synth is
  // there.
  SDL_PauseAudioDevice(device->id_, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  // Closing waits for a callback that is running.
  SDL_CloseAudioDevice(id_);
  queue_.SetUnheard(0);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Fill(void* device, std::uint8_t* stream, int bytes) {
  auto& self = *static_cast<AudioDevice*>(device);
  const std::span<float> out(reinterpret_cast<float*>(stream),
                             static_cast<std::size_t>(bytes) / sizeof(float));
  self.synth_->Render(self.source_, out);
  // What this block holds is heard during the next period: until then the
  // queue counts it as still sounding.
  self.queue_.SetUnheard(self.source_.TakeAdvanced());
}

}  // namespace kegel

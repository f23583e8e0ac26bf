#include "hosts/audio/audio_device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "hostkit/sound/played_pieces.h"
#include "hosts/audio/heard_queue.h"

namespace kegel {
namespace {

// SDL's dummy output: a real audio thread that calls the callback at the pace
// of its buffer, with nothing heard.
std::unique_ptr<AudioDevice> StartDummy(DeviceSource& source, int volume) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto opened = AudioDevice::Open(volume);
  EXPECT_TRUE(opened) << opened.Why();
  if (!opened) return nullptr;
  (*opened)->Play(source);
  return std::move(*opened);
}

bool PlaysOutWithin(const ToneQueue& queue, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (queue.TicksUntilDrained(0) > 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(AudioDeviceThreads, TheCallbackConsumesTheQueueAsItPlays) {
  ToneQueue queue;
  HeardQueue heard(queue);
  auto device = StartDummy(heard, 100);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->SampleRate(), AudioDevice::kPreferredRate);
  EXPECT_LE(device->BufferFrames(), AudioDevice::kMostFrames);
  for (int i = 0; i < 33; ++i) {
    queue.Push({static_cast<std::uint16_t>(1000 + i), 2, 1});
    device->Wake();
  }
  EXPECT_TRUE(queue.Full());
  EXPECT_TRUE(PlaysOutWithin(queue, std::chrono::seconds(10)));
  // Idle long enough for the device to sleep, then sound again: the callback
  // wakes for what comes later.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  queue.Push({1193, 4, 0});
  device->Wake();
  EXPECT_TRUE(PlaysOutWithin(queue, std::chrono::seconds(10)));
}

TEST(AudioDeviceThreads, ClosesWhilePlayingAndLeavesTheQueueToAnotherConsumer) {
  ToneQueue queue;
  for (int i = 0; i < 10; ++i) queue.Push({1193, 32, 0});
  HeardQueue heard(queue);
  auto device = StartDummy(heard, 0);
  ASSERT_NE(device, nullptr);
  device->Stop();
  // Stopped, it neither wakes nor touches the queue.
  device->Wake();
  const std::uint64_t left = queue.TicksUntilDrained(0);
  EXPECT_GT(left, 0u);
  queue.Advance(left);
  EXPECT_EQ(queue.TicksUntilDrained(0), 0u);
}

}  // namespace
}  // namespace kegel

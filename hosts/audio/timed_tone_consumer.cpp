#include "hosts/audio/timed_tone_consumer.h"

#include <chrono>

#include "hostkit/time/real_time.h"

namespace kegel {

TimedToneConsumer::~TimedToneConsumer() {
  Stop();
}

void TimedToneConsumer::Start(ToneQueue& queue) {
  queue_ = &queue;
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

void TimedToneConsumer::Queued() {
  {
    std::lock_guard lock(mutex_);
    queued_ = true;
  }
  wake_.notify_one();
}

void TimedToneConsumer::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void TimedToneConsumer::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // The flag is cleared before the queue is looked at, so an entry queued
    // after the look always wakes the wait below.
    queued_ = false;
    if (queue_->Current().ticks == 0) {
      wake_.wait(lock, [this] { return stopping_ || queued_; });
      continue;
    }
    if (!PlayBusyStretch(lock)) return;
  }
}

bool TimedToneConsumer::PlayBusyStretch(std::unique_lock<std::mutex>& lock) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::uint64_t played = 0;
  for (;;) {
    const ToneQueue::Segment segment = queue_->Current();
    if (segment.ticks == 0) return true;
    const Clock::time_point end =
        start + RealTimeOf(DurationOfMusicTicks(played + segment.ticks), speedup_);
    if (wake_.wait_until(lock, end, [this] { return stopping_; })) return false;
    const std::uint64_t now = MusicTicksIn((Clock::now() - start) * speedup_);
    // Ticks beyond the end of the queue pass as silence; the next entry then
    // starts a new stretch when it comes.
    queue_->Advance(now - played);
    played = now;
  }
}

}  // namespace kegel

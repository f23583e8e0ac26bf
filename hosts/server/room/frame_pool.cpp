#include "hosts/server/room/frame_pool.h"

namespace kegel {
namespace {

// A room shows one frame and has at most one on its way to its pages; the
// pages' connections may hold one or two older ones a little longer.
constexpr std::size_t kMostSpares = 2;

}  // namespace

FramePool::FramePool() : spares_(std::make_shared<Spares>()) {}

FramePool::Spare FramePool::Take() {
  {
    const std::lock_guard lock(spares_->mutex);
    if (!spares_->frames.empty()) {
      Spare spare = std::move(spares_->frames.back());
      spares_->frames.pop_back();
      return spare;
    }
  }
  return {std::make_unique<VideoFrame>(), 0};
}

std::shared_ptr<const VideoFrame> FramePool::Share(std::unique_ptr<VideoFrame> frame,
                                                   std::uint64_t snapshot) {
  return std::shared_ptr<const VideoFrame>(
      frame.release(), [spares = spares_, snapshot](const VideoFrame* shown) {
        std::unique_ptr<VideoFrame> returned(const_cast<VideoFrame*>(shown));
        const std::lock_guard lock(spares->mutex);
        if (spares->frames.size() < kMostSpares) {
          spares->frames.push_back({std::move(returned), snapshot});
        }
      });
}

void FramePool::Trim() {
  std::vector<Spare> gone;
  const std::lock_guard lock(spares_->mutex);
  gone.swap(spares_->frames);
}

}  // namespace kegel

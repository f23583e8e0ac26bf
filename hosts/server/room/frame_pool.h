#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "pc/screen/video_frame.h"

namespace kegel {

// The frames a room's program copies its machine's screen into, used again
// once nothing holds them any more: a pixel screen is about 300 KiB, and a
// fresh one for every frame cost page faults and the kernel's mapping work
// each time.  A shared frame may be let go on any thread (the pages'
// connections hold them too), and after the pool itself is gone.
class FramePool {
 public:
  FramePool();

  // A frame and the number of the snapshot it holds (0: none).
  struct Spare {
    std::unique_ptr<VideoFrame> frame;
    std::uint64_t snapshot = 0;
  };

  // A frame to copy the screen into: a spare one when there is one.
  Spare Take();
  // Shares `frame`, snapshot number `snapshot`; it comes back to the pool as
  // a spare when the last holder lets it go.
  std::shared_ptr<const VideoFrame> Share(std::unique_ptr<VideoFrame> frame,
                                          std::uint64_t snapshot);
  // Lets the spare frames go, so that a room that waits holds no more
  // screens than those it shows.
  void Trim();

 private:
  struct Spares {
    std::mutex mutex;
    std::vector<Spare> frames;  // under mutex
  };
  std::shared_ptr<Spares> spares_;
};

}  // namespace kegel

#pragma once

#include <cstdint>
#include <optional>

#include "pc/screen/video.h"

namespace kegel {

// Which state of the screen a host last announced, so that it announces each
// change once: the screen counts its changes, and a host compares the count
// before every wait of the program.
class ShownGeneration {
 public:
  // `shown`: the count of the screen already on show, if any.
  explicit ShownGeneration(std::optional<std::uint64_t> shown = std::nullopt) : shown_(shown) {}

  // True when `screen` has changed since the last call that said so (and at
  // the first call, where nothing is on show yet).
  bool Changed(const Video& screen) {
    const std::uint64_t generation = screen.Generation();
    if (shown_ == generation) return false;
    shown_ = generation;
    return true;
  }

 private:
  std::optional<std::uint64_t> shown_;
};

}  // namespace kegel

#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace kegel {

// What happened since a controller last asked, at most `most` entries: beyond
// that the oldest are dropped, so a controller that never asks costs a bounded
// amount.
template <typename Entry>
class UnreadLog {
 public:
  explicit UnreadLog(std::size_t most) : most_(most) {}

  // Adds an entry; true when it is the first since the last Take to push one
  // out.
  bool Add(const Entry& entry) {
    entries_.push_back(entry);
    if (entries_.size() <= most_) return false;
    entries_.pop_front();
    const bool first = !dropped_;
    dropped_ = true;
    return first;
  }

  // The entries since the last call, oldest first.
  std::vector<Entry> Take() {
    std::vector<Entry> taken(entries_.begin(), entries_.end());
    entries_.clear();
    entries_.shrink_to_fit();
    dropped_ = false;
    return taken;
  }

 private:
  std::size_t most_;
  std::deque<Entry> entries_;
  bool dropped_ = false;
};

}  // namespace kegel

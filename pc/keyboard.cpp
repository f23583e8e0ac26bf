/*
 * A mutex-guarded queue between the hosts' threads and the game: keys leave in the order they
 * came, and Poll never waits.
 */
#include "pc/keyboard.h"

namespace kegel {

void Keyboard::Push(std::string key) {
  std::lock_guard lock(mutex_);
  if (keys_.size() < kCapacity) keys_.push_back(std::move(key));
}

std::string Keyboard::Poll() {
  std::lock_guard lock(mutex_);
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool Keyboard::Empty() const {
  std::lock_guard lock(mutex_);
  return keys_.empty();
}

}  // namespace kegel

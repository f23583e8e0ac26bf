#pragma once

#include <deque>
#include <mutex>
#include <string>

namespace kegel {

// The type-ahead queue.  A key is a one-character string (its code, 1-255) or,
// for a key without a character, code 0 followed by its scan code.  Hosts push
// from their own thread; the game polls.
class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 4096;

  // Queues a key; a key beyond the capacity is dropped.
  void Push(std::string key);

  // The oldest key, removed; empty when none is queued.
  std::string Poll();

  bool Empty() const;

  static std::string Extended(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
  }

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> keys_;
};

// Scan codes of the extended keys the game and the hosts name.
namespace scan {
inline constexpr int kF1 = 59;
inline constexpr int kF10 = 68;
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
}  // namespace scan

}  // namespace kegel

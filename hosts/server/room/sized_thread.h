#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace kegel {

// A thread with a stack of the size it is given.  std::thread takes the
// system's default for every thread (8 MiB of address space on Linux), while
// a server runs a thread for each of thousands of rooms, each needing far
// less.  Joined at the latest when it is destroyed.
class SizedThread {
 public:
  SizedThread() = default;
  ~SizedThread() { Join(); }
  SizedThread(const SizedThread&) = delete;
  SizedThread& operator=(const SizedThread&) = delete;

  // Runs `run` on a new thread with a stack of `stackBytes`; throws
  // std::system_error when the thread cannot be made.
  void Start(std::size_t stackBytes, std::function<void()> run);
  // Waits until the thread has ended (at once when none was started).
  void Join();

 private:
  static void* Enter(void* self);

  std::function<void()> run_;
  pthread_t thread_{};
  bool running_ = false;
};

}  // namespace kegel

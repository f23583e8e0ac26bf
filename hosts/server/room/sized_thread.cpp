/*
 * Runs a stored callable on a POSIX thread with a chosen stack size, one thread at a time per
 * object.
 */
#include "hosts/server/room/sized_thread.h"

#include <system_error>

namespace kegel {

void SizedThread::Start(std::size_t stackBytes, std::function<void()> run) {
  // The earlier thread may still be executing run_, so it must end before run_ is replaced.
  Join();
  run_ = std::move(run);
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error == 0) error = pthread_attr_setstacksize(&attributes, stackBytes);
  if (error == 0) error = pthread_create(&thread_, &attributes, &SizedThread::Enter, this);
  pthread_attr_destroy(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_create");
  // Set only after success, so Join never waits on a thread that was not created.
  running_ = true;
}

void SizedThread::Join() {
  if (!running_) return;
  pthread_join(thread_, nullptr);
  running_ = false;
}

void* SizedThread::Enter(void* self) {
  static_cast<SizedThread*>(self)->run_();
  return nullptr;
}

}  // namespace kegel

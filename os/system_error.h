#pragma once

#include <cerrno>
#include <cstring>

#include "os/result.h"

namespace kegel {

// Why the system call that has just failed failed, in the system's words.
// errno is left as that call set it, for a caller that tells the reasons apart
// (the virtual PC's error codes tell a full disk from a refused path).
inline Error SystemError() {
  const int error = errno;
  Error why{std::strerror(error)};
  errno = error;
  return why;
}

}  // namespace kegel

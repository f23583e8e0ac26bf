#pragma once

#include <stdexcept>
#include <string>

namespace kegel {

// The failure numbers the services raise.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kPathAccessError = 75;

// A service failure: it never returns to the failed operation and is caught only
// by the program's error trap.  `what()` is one plain sentence for standard error
// naming the operation or file.
class Failure : public std::runtime_error {
 public:
  Failure(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}

  int Number() const { return number_; }

 private:
  int number_;
};

}  // namespace kegel

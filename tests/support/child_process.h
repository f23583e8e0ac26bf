#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kegel::testing {

// A port of the loopback address that nothing listens on now.
unsigned short FreeLoopbackPort();

// A program the test starts (nginx, redis-server) and ends with SIGTERM,
// waiting for it, when it ends or at Stop().
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `words` (the program's path first); false when it cannot start.
  bool Start(std::vector<std::string> words);
  void Stop();
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

}  // namespace kegel::testing

#pragma once

#include <termios.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace kegel {

// How long the rest of an escape sequence may take to come.
inline constexpr int kSequencePause = 50;  // milliseconds

// The terminal's input one key at a time, without echo, while it lives; Ctrl+C
// still interrupts.
class RawInput {
 public:
  RawInput() {
    if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    active_ = true;
    Apply();
  }
  ~RawInput() { Restore(); }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

  void Apply() {
    if (!active_) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  void Restore() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }

 private:
  termios saved_{};
  bool active_ = false;
};

// Whole lines on standard output, from any thread.
class Lines {
 public:
  void Write(const std::string& line) {
    std::lock_guard lock(mutex_);
    std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
      const auto written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
      if (written <= 0) return;
      done += static_cast<std::size_t>(written);
    }
  }

 private:
  std::mutex mutex_;
};

}  // namespace kegel

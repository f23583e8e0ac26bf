#pragma once

#include <string>

#include "os/result.h"

namespace kegel {

// The class of the window, as the desktop entry names it.
inline constexpr const char* kWindowClass = "kegelrace";

// SDL's video, from Start until this is gone: drawn in software, with the
// signals left to the program, and refused when no display shows anything.
class SdlVideo {
 public:
  SdlVideo() = default;
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Starts SDL's video, or says in SDL's words why it cannot.
  Result<void> Start();

 private:
  bool started_ = false;
};

// SDL's last error, or a sentence saying it gave none.
std::string SdlError();

}  // namespace kegel

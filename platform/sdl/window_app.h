#pragma once

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/machine.h"
#include "platform/program.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/real_time_host.h"
#include "platform/sdl/tone_consumer.h"
#include "platform/sdl/window_host.h"

namespace kegel {

// No window could be opened; what() says why, in SDL's words.
struct WindowUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The windowed program: SDL, the window and its event loop on the calling
// thread, which must be the process's main thread; the program itself on a
// thread of its own; the tone queue's consumer.
class WindowApp {
 public:
  // Opens the window (throws WindowUnavailable) for `program`.  The program's
  // clock runs `speedup` times as fast as real time (tests play through it
  // that way).
  WindowApp(const WindowOptions& options, const std::filesystem::path& gameDirectory,
            Program program, int speedup = 1);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Runs the program and the window until the program ends (its exit status)
  // or the window is closed (0).  Once only.
  int Run();

  // For observers on other threads: the screen (its snapshot is safe from any
  // thread) and the count of pictures shown.
  const Video& Screen() const { return machine_.Screen(); }
  std::uint64_t FramesShown() const { return framesShown_.load(); }

 private:
  struct Sdl {
    Sdl();
    ~Sdl();
    Sdl(const Sdl&) = delete;
    Sdl& operator=(const Sdl&) = delete;
  };
  struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };

  void RunProgramThread();
  // Handles one event; false once the loop should end.
  bool Handle(const SDL_Event& event, bool& redraw);
  void ToggleFullScreen();
  void Finish();

  Sdl sdl_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SdlWindowSurface> surface_;
  std::unique_ptr<Presenter> presenter_;
  std::uint32_t screenChangedEvent_ = 0;
  std::uint32_t programEndedEvent_ = 0;
  std::atomic<bool> screenEventPending_{false};
  std::atomic<std::uint64_t> framesShown_{0};
  RealTimeHost host_;
  Machine machine_;
  Program program_;
  std::unique_ptr<ToneConsumer> tones_;
  std::thread programThread_;
  int exitStatus_ = 0;
};

}  // namespace kegel

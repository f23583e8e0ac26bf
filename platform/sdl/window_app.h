#pragma once

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/machine.h"
#include "platform/program.h"
#include "platform/result.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/real_time_host.h"
#include "platform/sdl/signal_watcher.h"
#include "platform/sdl/tone_consumer.h"
#include "platform/sdl/window_host.h"

namespace kegel {

// The windowed program: SDL, the window and its event loop on the calling
// thread, which must be the process's main thread; the program itself on a
// thread of its own; the tone queue's consumer.
class WindowApp {
 public:
  // Opens the window for `program`, or says in SDL's words why it cannot.
  // The program's clock runs `speedup` times as fast as real time (tests play
  // through it that way).
  static Result<std::unique_ptr<WindowApp>> Open(const WindowOptions& options,
                                                 const std::filesystem::path& gameDirectory,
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
  // SDL's video, from Start until the app is gone.
  class Sdl {
   public:
    Sdl() = default;
    ~Sdl();
    Sdl(const Sdl&) = delete;
    Sdl& operator=(const Sdl&) = delete;
    Result<void> Start();

   private:
    bool started_ = false;
  };
  struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  };

  WindowApp(int speedup, Adapter adapter, const std::filesystem::path& gameDirectory,
            Program program);
  // SDL, the sound, the window and its renderer.
  Result<void> OpenWindow(const WindowOptions& options, int speedup);
  void RunProgramThread();
  // Handles one event; false once the loop should end.
  bool Handle(const SDL_Event& event, bool& redraw);
  void ToggleFullScreen();
  void Finish();

  // First, so that every thread, SDL's among them, starts with the signals
  // blocked that it waits for.
  SignalWatcher signals_;
  Sdl sdl_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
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

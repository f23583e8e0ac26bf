#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "hosts/window/full_screen.h"
#include "hosts/window/key_map.h"
#include "hosts/window/paced_host.h"
#include "hosts/window/picture/presenter.h"
#include "hosts/window/signal_watcher.h"
#include "hosts/window/sound/audio_device.h"
#include "hosts/window/sound/played_pieces.h"
#include "hosts/window/sound/tone_consumer.h"
#include "hosts/window/window_host.h"
#include "hosts/window/windowed_host.h"
#include "os/result.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace kegel {

// The windowed program: SDL, the window and its event loop on the calling
// thread, which must be the process's main thread; the program itself on a
// thread of its own; the tone queue's consumer.
class WindowApp final : private Machine::Observer {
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
  // thread), the count of keys given to the program and of pictures shown.
  const Video& Screen() const { return machine_.Screen(); }
  std::uint64_t KeysGiven() const { return keysGiven_.load(); }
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

  using Clock = std::chrono::steady_clock;

  WindowApp(const WindowOptions& options, const std::filesystem::path& gameDirectory,
            Program program, int speedup);
  // SDL, the window, its surface and the sound.
  Result<void> OpenWindow(int speedup);
  void RunProgramThread();
  // Hands the tone consumer of the plain window each entry queued.
  void ToneQueued(const ToneEntry&) override;
  void Give(std::string key);
  // Handles one event; false once the loop should end.
  bool Handle(const SDL_Event& event, bool& redraw);
  // Does what a window key asks; false when it ends the program.
  bool Obey(Hotkey hotkey);
  void SaveScreenshot();
  void ToggleMute();
  void NextPhosphor();
  // Shows `text` in the window's title for a few seconds.
  void Notice(const std::string& text);
  // Milliseconds until the title's notice is to go, or -1 when there is none.
  int MillisecondsToNoticeEnd() const;
  void EndNoticeIfDue();
  // Keeps the window's place and full-screen state in the settings file.
  void RememberWindow();
  void Finish();

  // First, so that every thread, SDL's among them, starts with the signals
  // blocked that it waits for.
  SignalWatcher signals_;
  Sdl sdl_;
  const WindowOptions options_;
  const std::filesystem::path gameDirectory_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<FullScreen> fullScreen_;
  std::unique_ptr<SdlWindowSurface> surface_;
  std::unique_ptr<Presenter> presenter_;
  std::uint32_t screenChangedEvent_ = 0;
  std::uint32_t programEndedEvent_ = 0;
  std::atomic<bool> screenEventPending_{false};
  std::atomic<std::uint64_t> framesShown_{0};
  // While it records or replays, the host is paced: it plays the tone queue
  // itself and the sound device plays the pieces it hands on.  Otherwise the
  // consumer plays the queue.
  std::unique_ptr<WindowedHost> host_;
  PacedHost* paced_ = nullptr;
  Machine machine_;
  Program program_;
  std::unique_ptr<ToneConsumer> tones_;
  AudioDevice* audio_ = nullptr;  // tones_ or playedDevice_, when there is a sound device
  PlayedPieces playedPieces_;
  std::unique_ptr<AudioDevice> playedDevice_;
  bool muted_ = false;
  Phosphor phosphor_ = Phosphor::kGreen;
  std::optional<Clock::time_point> noticeEnd_;
  std::atomic<std::uint64_t> keysGiven_{0};
  std::thread programThread_;
  int exitStatus_ = 0;
};

}  // namespace kegel

#pragma once

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "hostkit/run/program_shell.h"
#include "hostkit/run/sleeping_host.h"
#include "hosts/audio/window_sound.h"
#include "hosts/window/desktop/sdl_video.h"
#include "hosts/window/keys/hotkeys.h"
#include "hosts/window/window_options.h"
#include "hosts/window/window_parts.h"
#include "os/result.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace kegel {

// The windowed program: SDL, the window and its event loop on the calling
// thread, which must be the process's main thread; the program itself on a
// thread of its own; its sound.  Opening and ending are here, the event loop
// in event_loop.cpp, the window's own keys in window_keys.cpp.
class WindowProgram final : private Machine::Observer {
 public:
  // Opens the window for `program`, or says in SDL's words why it cannot.
  // The program's clock runs `speedup` times as fast as real time (tests play
  // through it that way).
  static Result<std::unique_ptr<WindowProgram>> Open(const WindowOptions& options,
                                                     const std::filesystem::path& gameDirectory,
                                                     Program program, int speedup = 1);
  ~WindowProgram() override;
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  // Runs the program and the window until the program ends (its exit status)
  // or the window is closed (0).  A program that ends with a failure leaves
  // its last picture in the window, with the failure's sentence over it,
  // until a key is pressed or the window is closed.  Once only.
  int Run();

  // For observers on other threads: the screen (its snapshot is safe from any
  // thread), the count of keys given to the program and of pictures shown,
  // and whether the window shows a box over the picture (help or a failure).
  const Video& Screen() const { return shell_.GetMachine().Screen(); }
  std::uint64_t KeysGiven() const { return keysGiven_.load(); }
  std::uint64_t FramesShown() const { return framesShown_.load(); }
  bool ShowsBox() const { return showsBox_.load(); }

 private:
  WindowProgram(const WindowOptions& options, const std::filesystem::path& gameDirectory,
                Program program, int speedup);
  // SDL, the window, its surface and the sound.
  Result<void> OpenWindow();
  // Keeps the last picture before the program's end clears it.
  void ProgramEnding() override;
  void Give(std::string key);
  void Remember();

  // --- event_loop.cpp ---
  // Shows and handles events until the loop should end; false when showing
  // failed.
  bool Loop();
  // Handles one event; false once the loop should end.
  bool Handle(const SDL_Event& event, bool& redraw);
  bool HandleKeyDown(const SDL_KeyboardEvent& key);
  // A key or click closes the box over the picture; true when it did.
  bool CloseBox(std::uint32_t timestamp);
  // The program has ended: false to end the loop, true while its failure
  // stays in the window.
  bool ProgramEnded();

  // --- window_keys.cpp ---
  // Does what a window key asks; false when it ends the program.
  bool Obey(Hotkey hotkey);
  void ShowHelp();
  void SaveScreenshot();
  void ToggleMute();
  void NextPhosphor();

  // First, so that every thread, SDL's among them, starts with the signals
  // blocked that it waits for.  While it records or replays, the host is
  // paced: it plays the tone queue itself and the sound device plays the
  // pieces it hands on.
  ProgramShell shell_;
  SleepingHost& host_;
  Machine& machine_;
  SdlVideo sdl_;
  const WindowOptions options_;
  const std::filesystem::path gameDirectory_;
  const int speedup_;
  WindowParts parts_;
  std::uint32_t screenChangedEvent_ = 0;
  std::uint32_t programEndedEvent_ = 0;
  std::atomic<bool> screenEventPending_{false};
  std::atomic<std::uint64_t> framesShown_{0};
  std::optional<WindowSound> sound_;
  bool muted_ = false;
  Phosphor phosphor_ = Phosphor::kGreen;
  bool phosphorChosen_ = false;
  std::atomic<bool> showsBox_{false};
  std::atomic<std::uint64_t> keysGiven_{0};
  bool programEnded_ = false;
  std::mutex lastPictureLock_;
  std::optional<VideoFrame> lastPicture_;  // under lastPictureLock_
};

}  // namespace kegel

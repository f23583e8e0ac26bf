#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "hostkit/display/shown_frame.h"
#include "hosts/terminal/program_runner.h"
#include "hosts/terminal/reader_front_end.h"
#include "hosts/terminal/terminal_rescue.h"
#include "hosts/terminal/terminal_screen.h"
#include "os/report.h"

namespace kegel {
namespace {

constexpr int kCannotUseTerminal = 2;
// The text screen blinks 32 frames on and 32 off at 70 frames a second.
constexpr double kBlinkPhase = 32.0 / 70.0;

// While the terminal shows the game, what is written to standard error (the
// program's own sentences, a library's complaints) would tear the picture:
// it is kept in a temporary file and written out once the terminal is
// given back.
class HeldBackErrors {
 public:
  HeldBackErrors() {
    if (isatty(STDERR_FILENO) == 0) return;
    held_ = std::tmpfile();
    if (held_ == nullptr) return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0) Restore();
  }
  ~HeldBackErrors() { Restore(); }
  HeldBackErrors(const HeldBackErrors&) = delete;
  HeldBackErrors& operator=(const HeldBackErrors&) = delete;

  void Restore() {
    if (saved_ >= 0) {
      std::cerr.flush();
      std::fflush(stderr);
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
      std::rewind(held_);
      char buffer[4096];
      std::size_t count = 0;
      while ((count = std::fread(buffer, 1, sizeof buffer, held_)) > 0) {
        [[maybe_unused]] const auto written = write(STDERR_FILENO, buffer, count);
      }
    }
    if (held_ != nullptr) std::fclose(held_);
    held_ = nullptr;
  }

 private:
  std::FILE* held_ = nullptr;
  int saved_ = -1;
};

// Milliseconds until the blink phase at `seconds` next flips.
int MillisecondsToBlink(double seconds) {
  const double next = (std::floor(seconds / kBlinkPhase) + 1) * kBlinkPhase;
  return static_cast<int>(std::ceil((next - seconds) * 1000));
}

int RunFullScreen(ProgramRunner& runner, TerminalRescue& rescue) {
  HeldBackErrors errors;
  auto opened = TerminalScreen::Open();
  if (!opened) {
    errors.Restore();
    ReportLine("cannot use the terminal (" + opened.Why() + ")");
    return kCannotUseTerminal;
  }
  TerminalScreen& screen = **opened;
  runner.Start();
  const auto start = std::chrono::steady_clock::now();
  ShownFrame shown;
  bool redraw = true;
  while (true) {
    const bool large = screen.LargeEnough();
    runner.SetHeld(!large);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (shown.Update(runner.GetMachine().Screen(), seconds) || redraw) {
      screen.Show(shown.Frame(), shown.BlinkVisible());
      redraw = false;
    }
    const int timeout =
        large && shown.Blinks() && !screen.Blinks() ? MillisecondsToBlink(seconds) : -1;
    pollfd waits[] = {{STDIN_FILENO, POLLIN, 0},
                      {runner.Wakeups(), POLLIN, 0},
                      {runner.Signals().Descriptor(), POLLIN, 0}};
    if (poll(waits, 3, timeout) < 0) continue;
    if ((waits[0].revents & POLLIN) != 0) {
      for (const TermKey& key : screen.ReadKeys()) {
        // Too small a terminal holds the game: its keys wait too.
        if (!screen.LargeEnough()) continue;
        if (auto gameKey = GameKey(key)) runner.Give(std::move(*gameKey));
      }
    } else if ((waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // The terminal has gone (a closed connection).
      runner.Close();
      break;
    }
    for (const int signal : runner.Signals().Take()) {
      screen.Follow(signal);
      redraw = true;
    }
    if ((waits[1].revents & POLLIN) != 0 && runner.TakeWakeups()) break;
  }
  const int status = runner.Finish();
  // Gives the terminal back; what remains is no more than the program's end.
  opened->reset();
  rescue.GivenBack();
  return status;
}

}  // namespace

int RunTerminal(const TerminalOptions& options, const std::filesystem::path& gameDirectory,
                Program program) {
  // Made first, to take the terminal's modes before anything changes them,
  // and ended last, once the runner no longer calls it.
  TerminalRescue rescue;
  ProgramRunner runner(options, gameDirectory, std::move(program));
  runner.AlsoOnEndingSignal([&rescue] { rescue.Ending(); });
  if (options.screenReader) return RunReaderFrontEnd(runner);
  return RunFullScreen(runner, rescue);
}

}  // namespace kegel

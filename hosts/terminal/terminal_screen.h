#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hosts/terminal/screen_cells.h"
#include "hosts/terminal/terminal_colours.h"
#include "hosts/terminal/terminal_keys.h"
#include "os/result.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// The terminal as ncurses drives it, on the calling thread only: the screen's
// cells in the terminal's colours (as many as its description says), the
// keys it sends, its size.  ncurses writes only the cells that changed.
class TerminalScreen {
 public:
  // Takes over the terminal on standard input and output, or says why it
  // cannot (not a terminal, a terminal type it does not know).
  static Result<std::unique_ptr<TerminalScreen>> Open();
  // Gives the terminal back as it was.
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Whether the terminal blinks characters itself; otherwise the host shows
  // the blink phase.
  bool Blinks() const { return blinks_; }
  bool LargeEnough() const;

  // Shows `frame`, with blinking characters hidden when `blinkVisible` is
  // false and the terminal does not blink them itself; on a terminal that
  // is too small, one sentence asking for a larger one instead.
  void Show(const VideoFrame& frame, bool blinkVisible);
  // A notice over the terminal's bottom row (PutNotice) in what Show draws
  // from now on; empty: none.
  void SetNotice(std::string notice) { notice_ = std::move(notice); }
  // The terminal's size changed: take it, and draw everything anew.
  void Resize();
  // Gives the terminal back for a while (the program is suspended) and takes
  // it again.
  void Suspend();
  void Resume();
  // A terminal signal came: a stop gives the terminal back until the program
  // goes on, any other is a change of the terminal's size.
  void Follow(int signal);

  // The keys the terminal has sent, without waiting.
  std::vector<TermKey> ReadKeys();

 private:
  TerminalScreen() = default;
  void ShowTooSmall();
  void Put(int row, int column, const TermCell& cell, bool hidden);
  // The colour pair of two colour numbers of the terminal.
  int PairOf(int ink, int paper);
  std::pair<int, int> ColoursOf(const TermCell& cell) const;
  int Colour256(std::uint32_t rgb) const;

  void* screen_ = nullptr;  // ncurses' SCREEN
  ColourDepth depth_ = ColourDepth::kNone;
  bool blinks_ = false;
  bool unicode_ = false;
  std::map<std::pair<int, int>, int> pairs_;
  int nextPair_ = 1;
  mutable std::unordered_map<std::uint32_t, int> palette256_;
  // What the terminal shows now, to write only the cells that changed.
  CellGrid shown_;
  std::vector<bool> shownHidden_;
  CellGrid grid_;
  bool tooSmallShown_ = false;
  std::string notice_;
};

}  // namespace kegel

#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "pc/screen/glyphs.h"
#include "pc/screen/pixel_screen.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// The standard palette contents after every mode change (EGA colour values).
inline constexpr std::array<std::uint8_t, 16> kStandardPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                  56, 57, 58, 59, 60, 61, 62, 63};

// The display adapter's memory and registers: the screen mode, the 25 x 80 text
// grid with its cursor and colours, the palette and border, and in the graphics
// modes the pixels.  Every operation locks, so a presenter on another thread
// can take a consistent copy at any time.
class Video {
 public:
  explicit Video(Adapter adapter);

  Adapter GetAdapter() const { return adapter_; }
  // The monitor's phosphor colour; only the monochrome adapter's screen shows
  // it.  A change shows at once, like a palette change.
  void SetPhosphor(Phosphor phosphor);
  int Mode() const;
  bool HasMode(int mode) const;

  // Selects mode 0, 2 or 12 with everything a mode change resets; failure 5 when
  // the adapter cannot show it.
  void SelectMode(int mode);
  void SetColours(std::optional<int> foreground, std::optional<int> background,
                  std::optional<int> border);
  void Clear();
  void MoveCursor(std::optional<int> row, std::optional<int> column);
  // Prints text at the cursor with line fitting, wrapping and scrolling.
  void Print(std::string_view text);
  void PrintBlanks(int count);
  void EndLine();
  int ReadCharacter(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  void SetPalette(int entry, int value);
  void ShowCursor(bool shown);

  // Runs `edit` on the pixel screen under the lock (graphics modes only).
  template <typename Edit>
  auto EditPixels(Edit&& edit) {
    std::lock_guard lock(mutex_);
    generation_.fetch_add(1, std::memory_order_relaxed);
    return edit(pixels_);
  }
  template <typename Read>
  auto ReadPixels(Read&& read) const {
    std::lock_guard lock(mutex_);
    return read(static_cast<const PixelScreen&>(pixels_));
  }

  void Snapshot(VideoFrame& frame) const;
  // A snapshot whose frame tells, in `drawn`, the pixels drawn on since the
  // snapshot taken this way before it (every pixel for the first one, and
  // after a mode change or a clear): a screen's one reader of its changes
  // takes these.
  //
  // With `stale`, `frame` already holds an earlier snapshot of this screen
  // and `stale` where that one differs from the last snapshot: only those
  // pixels and the ones drawn on since are copied.
  void SnapshotWithDrawn(VideoFrame& frame, const PixelTiles* stale = nullptr);
  // Rises with every change of what is shown.
  std::uint64_t Generation() const { return generation_.load(std::memory_order_relaxed); }

 private:
  bool IsTextMode() const { return mode_ == screen_mode::kText; }
  const GlyphSet& PixelFont() const;
  // The attribute byte of the current colours (0 in a graphics mode).
  std::uint8_t CurrentAttribute() const;
  void ClearLocked();
  void EndLineLocked();
  void PutCharacter(std::uint8_t code);
  void StoreCharacter(int row, int column, std::uint8_t code);
  void Scroll();
  void Changed() { generation_.fetch_add(1, std::memory_order_relaxed); }
  void CheckPosition(int row, int column) const;
  void SnapshotLocked(VideoFrame& frame, const PixelTiles* stale) const;
  void CopyPixels(VideoFrame& frame, const PixelTiles* stale) const;

  const Adapter adapter_;
  mutable std::mutex mutex_;
  Phosphor phosphor_ = Phosphor::kGreen;
  std::atomic<std::uint64_t> generation_{0};
  int mode_ = screen_mode::kText;
  std::array<Cell, kTextRows * kTextColumns> cells_{};
  std::array<std::uint8_t, 16> palette_ = kStandardPalette;
  int border_ = 0;
  std::uint8_t borderValue_ = 0;
  int foreground_ = 7;  // 0-31 on the text screen, the drawing colour in a graphics mode
  int background_ = 0;
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  bool cursorShown_ = false;
  PixelScreen pixels_;
};

}  // namespace kegel

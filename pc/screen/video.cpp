/*
 * Keeps the contents of a PC display: a grid of character cells and, in the graphics modes, a
 * pixel screen into which the same characters are drawn. Printed text passes through PutCharacter,
 * which moves the cursor and calls Scroll when room is needed, and StoreCharacter, which writes
 * the cell and its pixels. Public operations lock the mutex before touching changeable state, and
 * the private helpers rely on that lock. The mutex is not recursive, so a helper must not call a
 * locking operation. Readers get their copy through the snapshot functions, which can limit the
 * pixel copying to marked tiles.
 */
#include "pc/screen/video.h"

#include <algorithm>
#include <string>

#include "pc/failure.h"

namespace kegel {
namespace {

constexpr std::uint8_t kBlank = ' ';

std::string ModeName(int mode) {
  return "screen mode " + std::to_string(mode);
}

}  // namespace

// Runs without the lock, since no other thread can know the object yet.
Video::Video(Adapter adapter) : adapter_(adapter) {
  ClearLocked();
}

int Video::Mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

bool Video::HasMode(int mode) const {
  if (mode == screen_mode::kText || mode == screen_mode::kTwoColour) return true;
  return mode == screen_mode::kSixteenColour && adapter_ == Adapter::kVga;
}

// The glyph width times 80 columns is exactly the screen width (8 x 80 = 640, 9 x 80 = 720), so
// StoreCharacter needs no clipping on the right.
const GlyphSet& Video::PixelFont() const {
  if (mode_ == screen_mode::kSixteenColour) return Glyphs8x16();
  return adapter_ == Adapter::kHercules ? Glyphs9x14() : Glyphs8x8();
}

void Video::SelectMode(int mode) {
  // Checked before anything is reset, so a refused mode leaves the screen as it was.
  if (!HasMode(mode)) {
    throw Failure(kIllegalFunctionCall,
                  ModeName(mode) + " is not available on this display adapter");
  }
  std::lock_guard lock(mutex_);
  mode_ = mode;
  palette_ = kStandardPalette;
  border_ = 0;
  borderValue_ = 0;
  cursorShown_ = false;
  // Text mode keeps this empty pixel screen, with no pixels and no rows of marks.
  pixels_ = PixelScreen{};
  if (mode == screen_mode::kText) {
    foreground_ = 7;
    background_ = 0;
  } else {
    if (mode == screen_mode::kSixteenColour) {
      pixels_.width = 640;
      pixels_.height = 480;
      pixels_.mask = 15;
    } else {
      pixels_.width = adapter_ == Adapter::kHercules ? 720 : 640;
      pixels_.height = adapter_ == Adapter::kHercules ? 348 : 200;
      pixels_.mask = 1;
    }
    pixels_.pixels.assign(static_cast<std::size_t>(pixels_.width * pixels_.height), 0);
    pixels_.drawn.MarkAll(pixels_.height);
    pixels_.pen = pixels_.mask;
    foreground_ = pixels_.mask;
    background_ = 0;
  }
  // Comes last because the blank cells take their attribute from the new mode and colours, and the
  // last point is the centre of the new size.
  ClearLocked();
}

void Video::SetColours(std::optional<int> foreground, std::optional<int> background,
                       std::optional<int> border) {
  std::lock_guard lock(mutex_);
  auto outside = [](std::optional<int> value, int highest) {
    return value && (*value < 0 || *value > highest);
  };
  // All values are checked before the first one is stored, so a failure changes none of them.
  if (IsTextMode()) {
    if (outside(foreground, 31) || outside(background, 15) || outside(border, 15)) {
      throw Failure(kIllegalFunctionCall, "colour out of range for the text screen");
    }
  } else if (outside(foreground, 15) || background || border) {
    throw Failure(kIllegalFunctionCall, "a graphics screen takes only a foreground colour 0-15");
  }
  if (foreground) foreground_ = *foreground;
  if (background) background_ = *background;
  // Only the border shows at once and counts as a change; the other two colours affect what is
  // written later.
  if (border) {
    border_ = *border;
    borderValue_ = palette_[static_cast<std::size_t>(border_)];
    Changed();
  }
}

std::uint8_t Video::CurrentAttribute() const {
  if (!IsTextMode()) return 0;
  // Bits 0-3 hold the foreground, bits 4-6 the background and bit 7 is set for foregrounds 16-31.
  // Foreground 20 on background 1 gives 4 + 16 + 128 = 0x94; background 9 loses its high bit and
  // gives the same as 1.
  return static_cast<std::uint8_t>((foreground_ & 15) | ((background_ & 7) << 4) |
                                   (foreground_ >= 16 ? 0x80 : 0));
}

void Video::Clear() {
  std::lock_guard lock(mutex_);
  ClearLocked();
}

void Video::ClearLocked() {
  cells_.fill(Cell{kBlank, CurrentAttribute()});
  if (!IsTextMode()) {
    std::fill(pixels_.pixels.begin(), pixels_.pixels.end(), 0);
    pixels_.drawn.MarkAll(pixels_.height);
    pixels_.lastPoint = pixels_.Centre();
  }
  row_ = 1;
  column_ = 1;
  wrapPending_ = false;
  Changed();
}

void Video::CheckPosition(int row, int column) const {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) {
    throw Failure(kIllegalFunctionCall, "cursor position " + std::to_string(row) + ", " +
                                            std::to_string(column) + " is off the screen");
  }
}

void Video::MoveCursor(std::optional<int> row, std::optional<int> column) {
  std::lock_guard lock(mutex_);
  const int newRow = row.value_or(row_);
  // A position left out keeps its present value. Row 25 is accepted here, and printing alone never
  // brings the cursor there.
  const int newColumn = column.value_or(wrapPending_ ? 1 : column_);
  CheckPosition(newRow, newColumn);
  row_ = newRow;
  column_ = newColumn;
  wrapPending_ = false;
  Changed();
}

void Video::Print(std::string_view text) {
  std::lock_guard lock(mutex_);
  const int column = wrapPending_ ? 1 : column_;
  const auto length = static_cast<int>(text.size());
  // Text that would cross the right edge starts on a new line if it fits on one. At column 75, 6
  // characters end at column 80 and stay, while 10 would end at 84 and move down. Text longer than
  // a line starts where the cursor is and wraps.
  if (column + length - 1 > kTextColumns && length <= kTextColumns) EndLineLocked();
  for (char c : text) PutCharacter(static_cast<std::uint8_t>(c));
  Changed();
}

void Video::PrintBlanks(int count) {
  std::lock_guard lock(mutex_);
  // Whole lines drop out of the count: 85 prints 5 blanks, and 80, zero or a negative count prints
  // none.
  for (int i = 0; i < count % kTextColumns; ++i) PutCharacter(kBlank);
  Changed();
}

void Video::EndLine() {
  std::lock_guard lock(mutex_);
  EndLineLocked();
  Changed();
}

void Video::EndLineLocked() {
  if (wrapPending_) {
    // The pending wrap is a line of its own: it scrolls before the line ends.
    Scroll();
    wrapPending_ = false;
  }
  // Rows 24 and 25 both scroll the area above row 25 and leave the cursor on row 24.
  if (row_ >= 24) {
    Scroll();
    row_ = 24;
  } else {
    ++row_;
  }
  column_ = 1;
}

void Video::PutCharacter(std::uint8_t code) {
  // The scroll put off when the bottom line was filled happens now that another character needs
  // the room.
  if (wrapPending_) {
    Scroll();
    wrapPending_ = false;
    row_ = 24;
    column_ = 1;
  }
  StoreCharacter(row_, column_, code);
  if (column_ < kTextColumns) {
    ++column_;
    return;
  }
  column_ = 1;
  if (row_ <= 23) {
    ++row_;
  } else {
    row_ = 24;
    // Scrolling waits for the next character or line end, so a line that exactly fills row 24
    // stays in place until then.
    wrapPending_ = true;
  }
}

// The cell is stored in graphics modes too, which lets ReadCharacter work there without examining
// pixels.
void Video::StoreCharacter(int row, int column, std::uint8_t code) {
  Cell& cell = cells_[CellIndex(row, column)];
  cell.ch = code;
  cell.attr = CurrentAttribute();
  if (IsTextMode()) return;
  const GlyphSet& font = PixelFont();
  const auto ink = static_cast<std::uint8_t>(foreground_ & pixels_.mask);
  const int left = (column - 1) * font.width;
  const int top = (row - 1) * font.height;
  for (int y = 0; y < font.height && top + y < pixels_.height; ++y) {
    const std::uint16_t bits = font.Row(code, y);
    std::uint8_t* line = &pixels_.At(left, top + y);
    for (int x = 0; x < font.width; ++x) line[x] = ((bits >> x) & 1) != 0 ? ink : 0;
    pixels_.drawn.Mark(top + y, left, left + font.width - 1);
  }
}

void Video::Scroll() {
  // Rows 2-24 move up one row; row 24 becomes blank; row 25 never moves.
  const Cell blank{kBlank, CurrentAttribute()};
  std::copy(cells_.begin() + kTextColumns, cells_.begin() + 24 * kTextColumns, cells_.begin());
  std::fill(cells_.begin() + 23 * kTextColumns, cells_.begin() + 24 * kTextColumns, blank);
  if (IsTextMode()) return;
  const int cellHeight = PixelFont().height;
  const int areaRows = std::min(24 * cellHeight, pixels_.height);
  auto rowStart = [&](int y) {
    return pixels_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * pixels_.width;
  };
  std::copy(rowStart(cellHeight), rowStart(areaRows), rowStart(0));
  std::fill(rowStart(areaRows - cellHeight), rowStart(areaRows), 0);
  for (int y = 0; y < areaRows; ++y) pixels_.drawn.Mark(y, 0, pixels_.width - 1);
}

int Video::ReadCharacter(int row, int column) const {
  std::lock_guard lock(mutex_);
  CheckPosition(row, column);
  return cells_[CellIndex(row, column)].ch;
}

int Video::CursorRow() const {
  std::lock_guard lock(mutex_);
  return row_;
}

int Video::CursorColumn() const {
  std::lock_guard lock(mutex_);
  return wrapPending_ ? 1 : column_;
}

void Video::SetPalette(int entry, int value) {
  if (adapter_ != Adapter::kVga || value == -1) return;
  std::lock_guard lock(mutex_);
  // Entries wrap into 0-15 even when negative: 17 becomes 1, and -1 becomes 15.
  const int index = ((entry % 16) + 16) % 16;
  const auto colour = static_cast<std::uint8_t>(value & 63);
  palette_[static_cast<std::size_t>(index)] = colour;
  // Entry 0 also drives the overscan; the border follows its own entry too.
  if (index == 0 || index == border_) borderValue_ = colour;
  Changed();
}

void Video::ShowCursor(bool shown) {
  std::lock_guard lock(mutex_);
  cursorShown_ = shown;
  Changed();
}

void Video::SetPhosphor(Phosphor phosphor) {
  std::lock_guard lock(mutex_);
  phosphor_ = phosphor;
  Changed();
}

void Video::Snapshot(VideoFrame& frame) const {
  std::lock_guard lock(mutex_);
  SnapshotLocked(frame, nullptr);
  // Empty rows tell the reader that any pixel may have changed. The screen's own marks stay for
  // the next SnapshotWithDrawn.
  frame.drawn.rows.clear();
}

void Video::SnapshotWithDrawn(VideoFrame& frame, const PixelTiles* stale) {
  std::lock_guard lock(mutex_);
  // Must precede the swap, because CopyPixels still reads the marks that the swap hands to the
  // frame.
  SnapshotLocked(frame, stale);
  frame.drawn.rows.swap(pixels_.drawn.rows);
  pixels_.drawn.Clear(pixels_.height);
}

void Video::CopyPixels(VideoFrame& frame, const PixelTiles* stale) const {
  const auto height = static_cast<std::size_t>(pixels_.height);
  // A mode change since marks every pixel drawn on; a frame of another size
  // is copied whole.
  const bool known = stale != nullptr && frame.pixels.size() == pixels_.pixels.size() &&
                     stale->rows.size() == height && pixels_.drawn.rows.size() == height;
  if (!known) {
    frame.pixels = pixels_.pixels;
    return;
  }
  const auto width = static_cast<std::size_t>(pixels_.width);
  for (std::size_t y = 0; y < height; ++y) {
    const auto row = static_cast<std::ptrdiff_t>(y * width);
    PixelTiles::ForEachRun(
        stale->rows[y] | pixels_.drawn.rows[y], width, [&](std::size_t left, std::size_t past) {
          const auto from = pixels_.pixels.begin() + row;
          std::copy(from + static_cast<std::ptrdiff_t>(left),
                    from + static_cast<std::ptrdiff_t>(past),
                    frame.pixels.begin() + row + static_cast<std::ptrdiff_t>(left));
        });
  }
}

void Video::SnapshotLocked(VideoFrame& frame, const PixelTiles* stale) const {
  frame.adapter = adapter_;
  frame.phosphor = phosphor_;
  frame.mode = mode_;
  frame.cells = cells_;
  frame.palette = palette_;
  frame.border = border_;
  frame.borderValue = borderValue_;
  frame.width = pixels_.width;
  frame.height = pixels_.height;
  CopyPixels(frame, stale);
  frame.cursorShown = cursorShown_;
  frame.cursorRow = row_;
  frame.cursorColumn = wrapPending_ ? 1 : column_;
}

}  // namespace kegel

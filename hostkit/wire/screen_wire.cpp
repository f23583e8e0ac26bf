/*
 * Turns screen frames and sound pieces into compact binary messages and back. Encoding a screen
 * compares it with an earlier frame, or with a blank one, gathers the differing cells and pixels
 * into runs, and writes each run in the form its contents allow. Applying a message reads the same
 * fields in the same order, so the writing and reading halves must change together. Readers check
 * values and build the result aside, replacing the caller's object once the last byte is accounted
 * for.
 */
#include "hostkit/wire/screen_wire.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <span>

namespace kegel {
namespace {

// Changes closer together than this many cells or pixels go into one run,
// which costs less than the head of another run.
constexpr std::size_t kCellGap = 3;
constexpr std::size_t kPixelGap = 9;
constexpr int kMostSide = 1024;
// Eight one-byte fields, sixteen palette values, then two bytes each for width and height: 28
// bytes. It must match what Encode writes for a head, since ApplyHead takes exactly this much
// before reading any field.
constexpr std::size_t kHeadSize = 8 + 16 + 4;
constexpr std::uint8_t kHasHead = 1;
// Shares the 16-bit field of a run's first cell, which leaves 15 bits for the index, 0 to 32767.
constexpr std::uint64_t kOneAttribute = 0x8000;
// The same for pixels: 31 bits remain for the index, ample for the 1024 * 1024 = 1048576 pixels a
// reader accepts.
constexpr std::uint64_t kTwoColours = 0x80000000;

class Writer {
 public:
  void Byte(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void Bytes(std::uint64_t value, int count) {
    // Lowest byte first whatever the machine: 0x1234 with a count of 2 goes out as 0x34, 0x12.
    // Bits above `count` bytes are dropped.
    for (int i = 0; i < count; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

// Consumes a message from the front. It holds only a view, so the message must outlive it and
// whatever Take returns. A read that comes up short yields nothing and consumes nothing, so a
// smaller read after it can still succeed; callers therefore have to check each result.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  std::optional<std::uint64_t> Bytes(int count) {
    if (in_.size() < static_cast<std::size_t>(count)) return std::nullopt;
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
      // The cast to an unsigned byte comes before widening: where char is signed, 0xFF would
      // otherwise spread ones over all the higher bytes.
      value |= std::uint64_t{static_cast<std::uint8_t>(in_[static_cast<std::size_t>(i)])}
               << (8 * i);
    }
    in_.remove_prefix(static_cast<std::size_t>(count));
    return value;
  }
  std::optional<std::string_view> Take(std::size_t count) {
    if (in_.size() < count) return std::nullopt;
    const std::string_view taken = in_.substr(0, count);
    in_.remove_prefix(count);
    return taken;
  }
  bool Done() const { return in_.empty(); }

 private:
  std::string_view in_;
};

// The pixel counts are compared too because the pixel search reads both frames up to the same
// index; a change may be encoded only when this holds.
bool SameShape(const VideoFrame& a, const VideoFrame& b) {
  return a.mode == b.mode && a.width == b.width && a.height == b.height &&
         a.pixels.size() == b.pixels.size();
}

// Leaves out mode and size, which SameShape has already compared by the time this is called. A
// field added to the head must be added here as well, or a change in it alone would not be sent.
bool SameHead(const VideoFrame& a, const VideoFrame& b) {
  return a.adapter == b.adapter && a.phosphor == b.phosphor && a.border == b.border &&
         a.borderValue == b.borderValue && a.cursorShown == b.cursorShown &&
         a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn && a.palette == b.palette;
}

// The runs of indices where `differs` holds, joined across small gaps.
// `next(i)` is the first index from i on where it holds, or `size`.
template <typename NextDiffering>
std::vector<std::pair<std::size_t, std::size_t>> Runs(std::size_t size, std::size_t gap,
                                                      NextDiffering next) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  // `next` is asked with strictly rising indices, which lets a caller keep its place between
  // calls. It may be asked with `size` itself and must then return `size`.
  for (std::size_t i = next(0); i < size; i = next(i + 1)) {
    // The difference is the number of unchanged items in between. With a gap of 3, a run holding
    // only cell 10 ends at 11; a change at 14 is 3 away and stretches the run to length 5, while
    // one at 15 starts a new run.
    if (!runs.empty() && i - (runs.back().first + runs.back().second) <= gap) {
      runs.back().second = i + 1 - runs.back().first;
    } else {
      runs.emplace_back(i, 1);
    }
  }
  return runs;
}

std::uint64_t Word(const std::uint8_t* at) {
  std::uint64_t word = 0;
  // Copying allows any offset, aligned or not, which a cast pointer would not.
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Needs a nonzero word. The byte at the lowest address is the least significant on a little-endian
// machine, so 0x50000 has 16 trailing zero bits and gives byte 2; on a big-endian one it is the
// most significant, hence the count from the other end.
std::size_t FirstDifferingByteOf(std::uint64_t differs) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(differs)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(differs)) / 8;
  }
}

// The first of the bytes from `from` on where `now` differs from `before`
// (from 0 without one), or `size`.  A screen change is mostly bytes that
// stay: they are passed over 32 at a time, then eight.
template <bool kAgainstZero>
std::size_t NextDifferingByte(const std::uint8_t* now, const std::uint8_t* before, std::size_t from,
                              std::size_t size) {
  const auto differs = [&](std::size_t at) {
    return Word(now + at) ^ (kAgainstZero ? 0 : Word(before + at));
  };
  std::size_t i = from;
  // Stops at a block that holds a difference without saying where; the loop of eight then finds
  // the word, and the last loop handles the fewer than eight bytes at the end. No read goes past
  // `size`.
  while (i + 32 <= size && (differs(i) | differs(i + 8) | differs(i + 16) | differs(i + 24)) == 0) {
    i += 32;
  }
  for (; i + 8 <= size; i += 8) {
    if (const std::uint64_t word = differs(i); word != 0) return i + FirstDifferingByteOf(word);
  }
  for (; i < size; ++i) {
    if (now[i] != (kAgainstZero ? 0 : before[i])) return i;
  }
  return size;
}

// The one or two colours of a run of pixels, or none when it has more.
std::optional<std::pair<std::uint8_t, std::uint8_t>> TwoColours(std::span<const std::uint8_t> run) {
  const std::uint8_t first = run.front();
  std::uint8_t second = first;
  for (const std::uint8_t pixel : run) {
    if (pixel == first) continue;
    // While `second` equals `first`, no second colour has been met. Pixels 4, 4, 7, 4 give (4, 7);
    // a 9 after them is a third colour and ends the search.
    if (second != first && pixel != second) return std::nullopt;
    second = pixel;
  }
  return std::pair{first, second};
}

// The stretches of pixel indices that `drawn` marks, in order, those that
// touch joined into one.
std::vector<std::pair<std::size_t, std::size_t>> DrawnStretches(const VideoFrame& frame) {
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
  const auto width = static_cast<std::size_t>(frame.width);
  for (std::size_t y = 0; y < frame.drawn.rows.size(); ++y) {
    PixelTiles::ForEachRun(frame.drawn.rows[y], width, [&](std::size_t left, std::size_t past) {
      const std::size_t begin = y * width + left;
      const std::size_t end = y * width + past;
      // A row marked up to its right edge ends at the index where the next row begins, so at width
      // 320 two fully marked rows become the one stretch 0 to 640.
      if (!stretches.empty() && stretches.back().second == begin) {
        stretches.back().second = end;
      } else {
        stretches.emplace_back(begin, end);
      }
    });
  }
  return stretches;
}

// `drawn`: `before` is the snapshot taken just before `now`, so that the
// pixels `now.drawn` does not mark are as they were.
std::string Encode(const VideoFrame& now, const VideoFrame* before, bool drawn) {
  const bool whole = before == nullptr || !SameShape(now, *before);
  // The order matters: `before` may be null when `whole` is set, and the short circuit keeps it
  // from being read.
  const bool head = whole || !SameHead(now, *before);
  Writer out;
  out.Byte(kWireVersion);
  out.Byte(static_cast<std::uint8_t>(whole ? kWholeScreen : kScreenChange));
  out.Byte(head ? kHasHead : 0);
  if (head) {
    out.Byte(static_cast<std::uint8_t>(now.adapter));
    out.Byte(static_cast<std::uint8_t>(now.phosphor));
    out.Byte(static_cast<std::uint8_t>(now.mode));
    out.Byte(static_cast<std::uint8_t>(now.border));
    out.Byte(now.borderValue);
    out.Byte(now.cursorShown ? 1 : 0);
    out.Byte(static_cast<std::uint8_t>(now.cursorRow));
    out.Byte(static_cast<std::uint8_t>(now.cursorColumn));
    for (const std::uint8_t value : now.palette) out.Byte(value);
    out.Bytes(static_cast<std::uint64_t>(now.width), 2);
    out.Bytes(static_cast<std::uint64_t>(now.height), 2);
  }

  // A whole screen is what differs from a blank screen of its mode and size,
  // which is where its reader starts: a screen of a few lines of text costs
  // the pixels of those lines.
  const Cell blank{};
  // Cells are compared over the whole screen even when `drawn` is set, since the drawn marks are
  // used for pixels alone. `before` is read only for a change, when it is known to exist.
  const auto cellRuns = Runs(now.cells.size(), kCellGap, [&](std::size_t i) {
    while (i < now.cells.size() && now.cells[i] == (whole ? blank : before->cells[i])) ++i;
    return i;
  });
  // The count stands ahead of the runs, which is why they are all collected before the first is
  // written.
  out.Bytes(cellRuns.size(), 2);
  for (const auto& [first, length] : cellRuns) {
    const auto begin = now.cells.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + static_cast<std::ptrdiff_t>(length);
    // Sharing the attribute saves a byte a cell after the first: five cells take 2 + 2 + 1 + 5 =
    // 10 bytes instead of 2 + 2 + 10 = 14.
    const bool oneAttribute =
        std::all_of(begin, end, [&](const Cell& cell) { return cell.attr == begin->attr; });
    out.Bytes(first | (oneAttribute ? kOneAttribute : 0), 2);
    out.Bytes(length, 2);
    if (oneAttribute) out.Byte(begin->attr);
    for (auto cell = begin; cell != end; ++cell) {
      out.Byte(cell->ch);
      if (!oneAttribute) out.Byte(cell->attr);
    }
  }
  // A change whose frame tells where it was drawn on is looked for there
  // only: every pixel elsewhere is as it was.
  const bool toldDrawn = drawn && !whole &&
                         now.drawn.rows.size() == static_cast<std::size_t>(now.height) &&
                         now.width > 0;
  // Without usable marks a single stretch covers all the pixels, so the search below has one form
  // for both cases.
  const auto stretches =
      toldDrawn ? DrawnStretches(now)
                : std::vector<std::pair<std::size_t, std::size_t>>{{0, now.pixels.size()}};
  // Kept across calls of the lambda, so finished stretches are not searched again. This relies on
  // Runs asking with rising indices.
  std::size_t stretch = 0;
  const auto pixelRuns = Runs(now.pixels.size(), kPixelGap, [&](std::size_t i) {
    for (; stretch < stretches.size(); ++stretch) {
      const auto [begin, end] = stretches[stretch];
      if (end <= i) continue;
      const std::size_t from = std::max(i, begin);
      // The search is bounded by the end of the stretch and returns that end when nothing differs,
      // so a result below `end` is a real difference and anything else moves on to the next
      // stretch.
      const std::size_t found =
          whole ? NextDifferingByte<true>(now.pixels.data(), nullptr, from, end)
                : NextDifferingByte<false>(now.pixels.data(), before->pixels.data(), from, end);
      if (found < end) return found;
    }
    return now.pixels.size();
  });
  out.Bytes(pixelRuns.size(), 4);
  for (const auto& [first, length] : pixelRuns) {
    const std::span<const std::uint8_t> run(now.pixels.data() + first, length);
    const auto pair = TwoColours(run);
    // Two colour bytes and a bit a pixel must be smaller than a byte a pixel. Three pixels would
    // take 2 + 1 = 3 bytes either way and stay plain; four take 3 instead of 4 and are packed.
    const bool packed = pair && 2 + (length + 7) / 8 < length;
    out.Bytes(first | (packed ? kTwoColours : 0), 4);
    out.Bytes(length, 4);
    if (!packed) {
      out.Out().append(reinterpret_cast<const char*>(run.data()), length);
      continue;
    }
    out.Byte(pair->first);
    out.Byte(pair->second);
    // Ten pixels fill two bytes, the second using only its two lowest bits. The others stay 0, as
    // ApplyRuns demands.
    for (std::size_t at = 0; at < length; at += 8) {
      std::uint8_t bits = 0;
      for (std::size_t i = at; i < std::min(length, at + 8); ++i) {
        if (run[i] != pair->first) bits |= static_cast<std::uint8_t>(1 << (i - at));
      }
      out.Byte(bits);
    }
  }
  // Out returns a reference to the member, so without the move the whole message would be copied.
  return std::move(out.Out());
}

}  // namespace

std::string EncodeScreen(const VideoFrame& now, const VideoFrame* before) {
  return Encode(now, before, false);
}

// A `previous` older than the last snapshot would lose the pixel changes made in between, as
// unmarked pixels are not compared.
std::string EncodeNextScreen(const VideoFrame& now, const VideoFrame* previous) {
  return Encode(now, previous, true);
}

namespace {

// The head of a screen message: the mode and size (which a change must keep),
// the palette, the border and the cursor.
bool ApplyHead(Reader& in, bool whole, const VideoFrame& frame, VideoFrame& next) {
  // The whole head is taken at once, so the unchecked reads from it below cannot run short as long
  // as the fields add up to kHeadSize.
  const auto head = in.Take(kHeadSize);
  if (!head) return false;
  Reader at(*head);
  const auto adapter = *at.Bytes(1);
  const auto phosphor = *at.Bytes(1);
  const auto mode = static_cast<int>(*at.Bytes(1));
  const auto border = *at.Bytes(1);
  const auto borderValue = *at.Bytes(1);
  const auto cursorShown = *at.Bytes(1);
  const auto cursorRow = static_cast<int>(*at.Bytes(1));
  const auto cursorColumn = static_cast<int>(*at.Bytes(1));
  // The casts to enums and narrower types further down rest on these limits. Cursor positions
  // count from 1.
  if (adapter > 2 || phosphor > 3 || border > 15 || borderValue > 63 || cursorShown > 1 ||
      cursorRow < 1 || cursorRow > kTextRows || cursorColumn < 1 || cursorColumn > kTextColumns) {
    return false;
  }
  if (mode != screen_mode::kText && mode != screen_mode::kTwoColour &&
      mode != screen_mode::kSixteenColour) {
    return false;
  }
  // Writes into `next` before the rest of the head is checked. That is harmless because
  // ApplyScreen drops `next` when this fails.
  for (std::uint8_t& value : next.palette) {
    value = static_cast<std::uint8_t>(*at.Bytes(1));
    if (value > 63) return false;
  }
  const auto width = static_cast<int>(*at.Bytes(2));
  const auto height = static_cast<int>(*at.Bytes(2));
  const bool text = mode == screen_mode::kText;
  // Text mode carries no pixels, so its size must be 0 by 0; the graphics modes need both sides
  // from 1 to kMostSide, which also bounds the allocation below.
  if ((text && (width != 0 || height != 0)) ||
      (!text && (width < 1 || height < 1 || width > kMostSide || height > kMostSide))) {
    return false;
  }
  const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // A whole screen starts with every pixel 0, since its runs leave out pixels that are 0. A change
  // builds on the pixels already there, so its mode and size must match them.
  if (whole) {
    next.pixels.assign(pixelCount, 0);
  } else if (mode != frame.mode || width != frame.width || height != frame.height ||
             frame.pixels.size() != pixelCount) {
    return false;
  }
  next.adapter = static_cast<Adapter>(adapter);
  next.phosphor = static_cast<Phosphor>(phosphor);
  next.mode = mode;
  next.border = static_cast<int>(border);
  next.borderValue = static_cast<std::uint8_t>(borderValue);
  next.cursorShown = cursorShown == 1;
  next.cursorRow = cursorRow;
  next.cursorColumn = cursorColumn;
  next.width = width;
  next.height = height;
  return true;
}

// Overwrites the cells and pixels the runs name and leaves the others as `next` had them. It may
// fail with some runs already applied, so it must work on a copy.
bool ApplyRuns(Reader& in, VideoFrame& next) {
  const auto cellRuns = in.Bytes(2);
  if (!cellRuns) return false;
  for (std::uint64_t run = 0; run < *cellRuns; ++run) {
    const auto first = in.Bytes(2);
    const auto length = in.Bytes(2);
    if (!first || !length) return false;
    const bool oneAttribute = (*first & kOneAttribute) != 0;
    const auto start = static_cast<std::size_t>(*first & ~kOneAttribute);
    const auto count = static_cast<std::size_t>(*length);
    // Checked before any cell is written. The sum cannot wrap: the start is at most 32767 and the
    // length at most 65535.
    if (start + count > next.cells.size()) return false;
    const auto attribute = oneAttribute ? in.Take(1) : std::optional<std::string_view>("");
    const auto cells = in.Take(oneAttribute ? count : 2 * count);
    if (!attribute || !cells) return false;
    for (std::size_t i = 0; i < count; ++i) {
      const char ch = (*cells)[oneAttribute ? i : 2 * i];
      const char attr = oneAttribute ? (*attribute)[0] : (*cells)[2 * i + 1];
      next.cells[start + i] = Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attr)};
    }
  }
  const auto pixelRuns = in.Bytes(4);
  if (!pixelRuns) return false;
  for (std::uint64_t run = 0; run < *pixelRuns; ++run) {
    const auto head = in.Bytes(4);
    const auto length = in.Bytes(4);
    if (!head || !length) return false;
    const bool packed = (*head & kTwoColours) != 0;
    const std::uint64_t first = *head & ~kTwoColours;
    const auto count = static_cast<std::size_t>(*length);
    // Both values come from 32-bit fields and are added in 64 bits, so a huge length cannot wrap
    // round to a small sum.
    if (first + count > next.pixels.size()) return false;
    const auto to = next.pixels.begin() + static_cast<std::ptrdiff_t>(first);
    if (!packed) {
      const auto pixels = in.Take(count);
      if (!pixels) return false;
      std::copy(pixels->begin(), pixels->end(), to);
      continue;
    }
    const auto colours = in.Take(2);
    // Rounded up to whole bytes: 10 pixels need 2, and the last may then use only its lowest 10 %
    // 8 = 2 bits. A run of length 0 has no bytes, and the remainder test keeps back() from being
    // called on it.
    const auto bits = in.Take((count + 7) / 8);
    if (!colours || !bits) return false;
    // The bits past the run are clear, so that a run has one form only.
    if (count % 8 != 0 && (static_cast<std::uint8_t>(bits->back()) >> (count % 8)) != 0) {
      return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
      // Pixel 10 is bit 2 of byte 1, the order in which Encode packs them.
      const bool second = ((static_cast<std::uint8_t>((*bits)[i / 8]) >> (i % 8)) & 1) != 0;
      to[static_cast<std::ptrdiff_t>(i)] = static_cast<std::uint8_t>((*colours)[second ? 1 : 0]);
    }
  }
  return in.Done();
}

}  // namespace

bool ApplyScreen(std::string_view message, VideoFrame& frame) {
  Reader in(message);
  const auto version = in.Bytes(1);
  const auto kind = in.Bytes(1);
  const auto flags = in.Bytes(1);
  // Testing the flags is enough for all three reads: each is one byte, so if the third succeeded
  // the first two did.
  if (!flags || *version != kWireVersion) return false;
  const bool whole = *kind == static_cast<std::uint8_t>(kWholeScreen);
  if (!whole && *kind != static_cast<std::uint8_t>(kScreenChange)) return false;
  // Unknown flag bits are refused. A whole screen without a head is refused too, as nothing would
  // tell its mode and size.
  if (*flags > kHasHead || (whole && *flags != kHasHead)) return false;
  // All work is done on this copy, which replaces `frame` only after the last check, so a failure
  // at any point leaves the caller's frame as it was.
  VideoFrame next = whole ? VideoFrame{} : frame;
  if (*flags == kHasHead && !ApplyHead(in, whole, frame, next)) return false;
  if (!ApplyRuns(in, next)) return false;
  frame = std::move(next);
  return true;
}

// Writes 12 bytes and then 6 for each piece, so two pieces make a message of 24 bytes.
std::string EncodeSound(const SoundMessage& sound) {
  Writer out;
  out.Byte(kWireVersion);
  out.Byte(static_cast<std::uint8_t>(kSoundPieces));
  out.Bytes(sound.startTick, 8);
  out.Bytes(sound.pieces.size(), 2);
  for (const SoundPiece& piece : sound.pieces) {
    out.Bytes(piece.divisor, 2);
    out.Bytes(piece.ticks, 4);
  }
  return std::move(out.Out());
}

bool DecodeSound(std::string_view message, SoundMessage& sound) {
  Reader in(message);
  const auto version = in.Bytes(1);
  const auto kind = in.Bytes(1);
  const auto start = in.Bytes(8);
  const auto count = in.Bytes(2);
  // Each read is checked: a short read leaves the bytes to the next one.
  if (!version || !kind || !start || !count || *version != kWireVersion ||
      *kind != static_cast<std::uint8_t>(kSoundPieces)) {
    return false;
  }
  // Filled aside, so `sound` keeps its old value when a later piece turns out to be cut short.
  SoundMessage decoded;
  decoded.startTick = *start;
  for (std::uint64_t i = 0; i < *count; ++i) {
    const auto divisor = in.Bytes(2);
    const auto ticks = in.Bytes(4);
    if (!divisor || !ticks) return false;
    decoded.pieces.push_back(
        {static_cast<std::uint16_t>(*divisor), static_cast<std::uint32_t>(*ticks)});
  }
  // A count larger than the pieces present fails at a short read in the loop; one that is too
  // small leaves bytes over and fails here.
  if (!in.Done()) return false;
  sound = std::move(decoded);
  return true;
}

}  // namespace kegel

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/screen/video_frame.h"

namespace kegel {

// The binary messages in which a room's screen and sound travel to the
// players' and spectators' pages.  Every message starts with the version of
// the format and its kind; numbers are little-endian.
//
//   screen:  version, 'F' (whole) or 'D' (what changed), a byte of flags
//            (bit 0: the head follows; a whole screen always has it), the
//            head (adapter, phosphor, mode, border, border value, cursor
//            shown, cursor row, cursor column, 16 palette values, width and
//            height of 16 bits each), then the cell runs (a 16-bit count; each
//            run a 16-bit first cell whose top bit says that one attribute
//            serves the whole run, a 16-bit length, and then either that
//            attribute and a character a cell or a character and an attribute
//            a cell) and the pixel runs (a 32-bit count; each run a 32-bit
//            first pixel whose top bit says that the run has at most two
//            colours, a 32-bit length, and then either a colour number a
//            pixel or the two colour numbers and a bit a pixel, the lowest
//            bit of each byte first, set for the second colour, the bits
//            past the run clear).  A whole screen holds the runs that differ
//            from a blank screen (blanks in attribute 7, pixels of colour 0);
//            a change leaves out the head when only cells or pixels changed.
//            kept_changes.h adds the messages of changes a page keeps.
//   sound:   version, 'T', the 64-bit music tick at which the first piece
//            starts, a 16-bit count, and for each piece a 16-bit timer divisor
//            (0 for silence) and the 32-bit music ticks it lasts.
inline constexpr std::uint8_t kWireVersion = 1;
inline constexpr char kWholeScreen = 'F';
inline constexpr char kScreenChange = 'D';
inline constexpr char kSoundPieces = 'T';

// The screen message for `now`: what changed since `before`, or the whole
// screen when there is no `before` or its mode or size differs.
std::string EncodeScreen(const VideoFrame& now, const VideoFrame* before);
// The same message for `previous`, the snapshot taken just before `now`
// (Video::SnapshotWithDrawn): the pixels are looked at only where `now.drawn`
// tells the screen was drawn on since, when it tells.
std::string EncodeNextScreen(const VideoFrame& now, const VideoFrame* previous);

// Applies a screen message to `frame`.  False for a message that is not one
// (another version, a bad value, a run outside the screen, a change to a
// screen of another size, bytes left over); `frame` is then unchanged.
bool ApplyScreen(std::string_view message, VideoFrame& frame);

struct SoundPiece {
  std::uint16_t divisor = 0;
  std::uint32_t ticks = 0;
  bool operator==(const SoundPiece&) const = default;
};

struct SoundMessage {
  std::uint64_t startTick = 0;
  std::vector<SoundPiece> pieces;
};

std::string EncodeSound(const SoundMessage& sound);
// False for a message that is not a sound message of this version.
bool DecodeSound(std::string_view message, SoundMessage& sound);

}  // namespace kegel

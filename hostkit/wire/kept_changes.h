#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/screen/video_frame.h"

namespace kegel {

// Changes of the screen that a page keeps, so that a change the room has sent
// before travels again as a few bytes: an animation that goes through the
// same pictures again and again costs its bytes once.  The room alone decides
// which change goes into which slot and which one a new change replaces; the
// page only does as it is told.
//
//   keep:    version, 'K', the slot, a 32-bit tag, then a screen change
//            message ('D'), which the page applies and keeps in the slot
//            under the tag.
//   repeat:  version, 'R', the slot and the tag of the change kept there,
//            which the page applies again.
//
// A page keeps at most kKeptSlots changes of at most kMostKeptBytes each.
inline constexpr char kKeepChange = 'K';
inline constexpr char kRepeatChange = 'R';
inline constexpr std::size_t kKeptSlots = 64;
inline constexpr std::size_t kMostKeptBytes = std::size_t{64} << 10;

// Whether `message` is a screen change that a page may keep.
bool Keepable(std::string_view message);
std::string KeepMessage(std::string_view change, std::size_t slot, std::uint32_t tag);
std::string RepeatMessage(std::size_t slot, std::uint32_t tag);

// The page's side: the changes it keeps, and every screen message applied.
class KeptChanges {
 public:
  // Applies a screen message (whole, change, keep or repeat) to `frame`.
  // False for one that is not one, a slot out of range, a repeat of a slot
  // that holds no change or another tag, a change too large to keep; `frame`
  // and the kept changes are then as they were.
  bool Apply(std::string_view message, VideoFrame& frame);
  // Forgets every kept change (the page has connected anew).
  void Forget();

 private:
  struct Kept {
    std::string change;  // empty: the slot holds nothing
    std::uint32_t tag = 0;
  };
  std::array<Kept, kKeptSlots> kept_;
};

}  // namespace kegel

/*
 * Builds the room's keep and repeat messages and carries them out on the page's side. A keep
 * message stores a change in a slot under a tag, and a repeat message applies it again if slot and
 * tag still match; other messages go straight to ApplyScreen.
 */
#include "hostkit/wire/kept_changes.h"

#include "hostkit/wire/screen_wire.h"

namespace kegel {
namespace {

// Version, kind, slot and tag.
constexpr std::size_t kSlotHeadSize = 7;

// The tag goes low byte first: 0x01020304 becomes 04 03 02 01. With the three bytes before it this
// makes the 7 of kSlotHeadSize, which TagOf relies on when it reads from offset 3.
std::string SlotHead(char kind, std::size_t slot, std::uint32_t tag) {
  std::string head = {static_cast<char>(kWireVersion), kind, static_cast<char>(slot)};
  for (int i = 0; i < 4; ++i) head += static_cast<char>(tag >> (8 * i));
  return head;
}

std::uint32_t TagOf(std::string_view message) {
  std::uint32_t tag = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // The cast to an unsigned byte comes first; a negative char would otherwise spread ones over
    // the higher bytes.
    tag |= std::uint32_t{static_cast<std::uint8_t>(message[3 + i])} << (8 * i);
  }
  return tag;
}

}  // namespace

bool Keepable(std::string_view message) {
  return message.size() > 1 && message.size() <= kMostKeptBytes &&
         message[0] == static_cast<char>(kWireVersion) && message[1] == kScreenChange;
}

std::string KeepMessage(std::string_view change, std::size_t slot, std::uint32_t tag) {
  std::string message = SlotHead(kKeepChange, slot, tag);
  message.append(change);
  return message;
}

std::string RepeatMessage(std::size_t slot, std::uint32_t tag) {
  return SlotHead(kRepeatChange, slot, tag);
}

bool KeptChanges::Apply(std::string_view message, VideoFrame& frame) {
  if (message.size() < 2 || message[0] != static_cast<char>(kWireVersion) ||
      (message[1] != kKeepChange && message[1] != kRepeatChange)) {
    return ApplyScreen(message, frame);
  }
  if (message.size() < kSlotHeadSize) return false;
  const auto slot = static_cast<std::uint8_t>(message[2]);
  if (slot >= kKeptSlots) return false;
  const std::uint32_t tag = TagOf(message);
  Kept& kept = kept_[slot];
  if (message[1] == kRepeatChange) {
    // The stored change is applied last, so a wrong length, an empty slot or another tag leaves
    // the frame untouched.
    return message.size() == kSlotHeadSize && !kept.change.empty() && kept.tag == tag &&
           ApplyScreen(kept.change, frame);
  }
  const std::string_view change = message.substr(kSlotHeadSize);
  // Applied before it is stored, so a change that fails leaves the slot's old change and tag in
  // place.
  if (!Keepable(change) || !ApplyScreen(change, frame)) return false;
  kept.change.assign(change);
  kept.tag = tag;
  return true;
}

// Afterwards each repeat is refused until its slot has been filled again.
void KeptChanges::Forget() {
  // Moved over, so that the bytes of the changes go too.
  for (Kept& kept : kept_) kept = Kept{};
}

}  // namespace kegel

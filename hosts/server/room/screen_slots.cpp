/*
 * Cuts repeat traffic by remembering, per page, which screen changes that page still holds. A
 * keepable message is digested once at construction; For then asks the page's slots where it
 * belongs and returns a keep message on first use or a repeat message afterwards. Messages that
 * are not keepable go out plain and leave the slots untouched.
 */
#include "hosts/server/room/screen_slots.h"

#include <xxhash.h>

#include <algorithm>
#include <random>

namespace kegel {

ScreenSlots::Digest ScreenSlots::DigestOf(const std::string& change) {
  // A seed of this process's own: what the digests of its changes are
  // cannot be worked out from outside.
  static const XXH64_hash_t seed = [] {
    std::random_device random;
    return (XXH64_hash_t{random()} << 32) | random();
  }();
  const XXH128_hash_t hash = XXH3_128bits_withSeed(change.data(), change.size(), seed);
  return {hash.low64, hash.high64};
}

ScreenSlots::Place ScreenSlots::Take(const Digest& digest) {
  // Counting before the stamp keeps every filled slot above 0, the mark of an empty one. Empty
  // slots therefore go first: with stamps 5, 0 and 3, a new digest lands in the second.
  ++uses_;
  const auto held = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& slot) {
    return slot.used != 0 && slot.digest == digest;
  });
  const bool found = held != slots_.end();
  const auto place =
      found ? held
            : std::min_element(slots_.begin(), slots_.end(),
                               [](const Slot& a, const Slot& b) { return a.used < b.used; });
  place->digest = digest;
  place->used = uses_;
  return {static_cast<std::size_t>(place - slots_.begin()), found};
}

OutgoingScreen::OutgoingScreen(std::string message)
    : plain_(std::make_shared<const std::string>(std::move(message))),
      keepable_(Keepable(*plain_)) {
  if (!keepable_) return;
  digest_ = ScreenSlots::DigestOf(*plain_);
  tag_ = static_cast<std::uint32_t>(digest_.high);
}

std::shared_ptr<const std::string> OutgoingScreen::For(ScreenSlots& page) {
  if (!keepable_) return plain_;
  const ScreenSlots::Place place = page.Take(digest_);
  // The pages share the built messages, so two connections must not fill one entry together.
  const std::lock_guard lock(mutex_);
  auto& made = place.held ? repeat_[place.slot] : keep_[place.slot];
  if (!made) {
    made = std::make_shared<const std::string>(place.held ? RepeatMessage(place.slot, tag_)
                                                          : KeepMessage(*plain_, place.slot, tag_));
  }
  return made;
}

}  // namespace kegel

#include "hosts/server/room/screen_slots.h"

#include <algorithm>
#include <boost/uuid/detail/sha1.hpp>

namespace kegel {

ScreenSlots::Digest ScreenSlots::DigestOf(const std::string& change) {
  boost::uuids::detail::sha1 sha;
  sha.process_bytes(change.data(), change.size());
  boost::uuids::detail::sha1::digest_type words;
  sha.get_digest(words);
  Digest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) {
    digest[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (3 - i % 4)));
  }
  return digest;
}

ScreenSlots::Place ScreenSlots::Take(const Digest& digest) {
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
  for (int i = 0; i < 4; ++i)
    tag_ |= std::uint32_t{digest_[static_cast<std::size_t>(i)]} << (8 * i);
}

std::shared_ptr<const std::string> OutgoingScreen::For(ScreenSlots& page) {
  if (!keepable_) return plain_;
  const ScreenSlots::Place place = page.Take(digest_);
  const std::lock_guard lock(mutex_);
  auto& made = place.held ? repeat_[place.slot] : keep_[place.slot];
  if (!made) {
    made = std::make_shared<const std::string>(place.held ? RepeatMessage(place.slot, tag_)
                                                          : KeepMessage(*plain_, place.slot, tag_));
  }
  return made;
}

}  // namespace kegel

/*
 * Queues what one page has yet to receive. Texts and sounds enter the line directly, while the
 * latest screen waits outside it until a text or an empty line makes Settle encode it as one
 * change.
 */
#include "hosts/server/net/page_outbox.h"

#include <algorithm>

#include "hostkit/wire/screen_wire.h"

namespace kegel {

std::shared_ptr<const std::string> PageOutbox::ChangeToLatest() {
  // The room's own change serves every page that has the screen before it,
  // so the common case costs no encoding here.
  if (shown_ && shownNumber_ + 1 == latest_->number && latest_->change) {
    return latest_->change->For(kept_);
  }
  return OutgoingScreen(EncodeScreen(*latest_->frame, shown_.get())).For(kept_);
}

bool PageOutbox::Settle() {
  if (!latest_) return true;
  Item item{{ChangeToLatest(), true}, Kind::kScreen};
  // Moved on only after ChangeToLatest, which encodes against the old screen.
  shown_ = latest_->frame;
  shownNumber_ = latest_->number;
  latest_.reset();
  return Push(std::move(item));
}

bool PageOutbox::Push(Item item) {
  (item.kind == Kind::kSound ? soundBytes_ : waitingBytes_) += item.message.bytes->size();
  items_.push_back(std::move(item));
  // Sounds are left out of this limit, as AddSound drops old ones instead.
  return waitingBytes_ <= kMostWaitingBytes;
}

bool PageOutbox::AddText(std::shared_ptr<const std::string> text) {
  if (!Settle()) return false;
  return Push({{std::move(text), false}, Kind::kText});
}

void PageOutbox::AddSound(std::shared_ptr<const std::string> sound) {
  Push({{std::move(sound), true}, Kind::kSound});
  while (soundBytes_ > kMostSoundBytes) {
    // Sound bytes above the limit mean that a sound is in line, so the search finds one.
    const auto oldest = std::find_if(items_.begin(), items_.end(),
                                     [](const Item& item) { return item.kind == Kind::kSound; });
    soundBytes_ -= oldest->message.bytes->size();
    items_.erase(oldest);
  }
}

void PageOutbox::AddScreen(const RoomScreen& screen) {
  // Replaces a screen not yet settled, so a slow page skips those between.
  latest_ = screen;
}

std::optional<PageOutbox::Message> PageOutbox::Next() {
  if (items_.empty()) {
    if (!latest_) return std::nullopt;
    Settle();
  }
  Item item = std::move(items_.front());
  items_.pop_front();
  (item.kind == Kind::kSound ? soundBytes_ : waitingBytes_) -= item.message.bytes->size();
  return std::move(item.message);
}

}  // namespace kegel

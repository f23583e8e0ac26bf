#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "hosts/server/room/room.h"

namespace kegel {

// What one connection still has to send its page, kept so that a page that
// reads slowly, or not at all, costs a bounded amount of memory:
//
// - the room's screens are not queued one by one: the outbox remembers the
//   screen its page will have and the room's latest one, and sends one change
//   from the first to the second when the connection is free again; a change
//   the page keeps travels as its short repeat (what the page keeps is
//   decided here, as each change is put in line, never dropped after);
// - text messages keep their order among themselves and with the screens (at
//   a text message the page has exactly the screen the room had when it was
//   said); once more of them wait than `kMostWaitingBytes`, the page is too
//   slow and Add says so;
// - sound pieces are for playing now: the oldest of those that wait go once
//   more than `kMostSoundBytes` of them wait.
class PageOutbox {
 public:
  static constexpr std::size_t kMostWaitingBytes = 1 << 20;
  static constexpr std::size_t kMostSoundBytes = 16 << 10;

  struct Message {
    std::shared_ptr<const std::string> bytes;
    bool binary = false;
  };

  // False when the page has let too much wait: it is to be dropped.
  bool AddText(std::shared_ptr<const std::string> text);
  void AddSound(std::shared_ptr<const std::string> sound);
  void AddScreen(const RoomScreen& screen);

  // The next message to send, taken out of the outbox; none when all is sent.
  std::optional<Message> Next();

  // The bytes of the messages that wait (the screens themselves are shared
  // with the room and the other pages).
  std::size_t WaitingBytes() const { return waitingBytes_ + soundBytes_; }

 private:
  enum class Kind { kText, kScreen, kSound };
  struct Item {
    Message message;
    Kind kind;
  };

  // The message that brings the page from `shown_` to `latest_`.
  std::shared_ptr<const std::string> ChangeToLatest();
  // Puts the latest screen in line, before a text message that follows it.
  bool Settle();
  bool Push(Item item);

  std::deque<Item> items_;
  std::size_t waitingBytes_ = 0;
  std::size_t soundBytes_ = 0;
  // The screen the page has once everything in items_ has been sent.
  std::shared_ptr<const VideoFrame> shown_;
  std::uint64_t shownNumber_ = 0;
  // The room's latest screen, when it is newer than shown_.
  std::optional<RoomScreen> latest_;
  ScreenSlots kept_;  // the screen changes the page keeps
};

}  // namespace kegel

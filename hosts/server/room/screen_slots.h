#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "hostkit/wire/kept_changes.h"

namespace kegel {

// What one page keeps of the room's screen changes, slot by slot, as the room
// tracks it.  A change is known by the digest of its message; the page is
// told to keep every change it may keep, in the slot whose change was used
// least recently.  The digest is a seeded 128-bit hash, not a cryptographic
// one: two changes that differ would have to share it by chance, and the
// page's check of the 32-bit tag (another part of it) would have to pass too.  The pages' messages
// must reach the page in the order they were chosen, none left out, for the page to hold what its
// slots say.
class ScreenSlots {
 public:
  struct Digest {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const Digest&) const = default;
  };
  static Digest DigestOf(const std::string& change);

  struct Place {
    std::size_t slot = 0;
    bool held = false;  // the page holds the change there; else it keeps it there
  };
  Place Take(const Digest& digest);

 private:
  struct Slot {
    Digest digest{};
    std::uint64_t used = 0;  // 0: it holds nothing
  };
  std::array<Slot, kKeptSlots> slots_{};
  std::uint64_t uses_ = 0;
};

// One screen message of the room on its way to the room's pages: the same
// message for every page, or for a change the keep or repeat message that
// fits what each page keeps, each made once.  For is called by each page's
// connection, on its own thread, when the message is put in line for it.
class OutgoingScreen {
 public:
  explicit OutgoingScreen(std::string message);
  std::shared_ptr<const std::string> For(ScreenSlots& page);
  const std::string& Plain() const { return *plain_; }

 private:
  std::mutex mutex_;  // guards keep_ and repeat_
  std::shared_ptr<const std::string> plain_;
  bool keepable_ = false;
  ScreenSlots::Digest digest_{};
  std::uint32_t tag_ = 0;
  std::array<std::shared_ptr<const std::string>, kKeptSlots> keep_;
  std::array<std::shared_ptr<const std::string>, kKeptSlots> repeat_;
};

}  // namespace kegel

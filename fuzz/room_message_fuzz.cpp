// Reads arbitrary bytes as the messages of a room's connection, both ways: as
// a page's message to its room, which is taken only when it is exactly one
// (a key that the protocol names back to the same key, a seat from 2 to 4, a
// ping), and as the room's screen or sound message to a page, which is
// refused or applied whole: a screen taken in is one that the room could have
// sent; a change a page is told to keep comes back the same when it is
// repeated.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "hostkit/input/key_names.h"
#include "hostkit/wire/kept_changes.h"
#include "hostkit/wire/screen_wire.h"
#include "hosts/server/net/client_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto message = kegel::ParseClientMessage(bytes)) {
    if (message->kind == kegel::ClientMessage::Kind::kKey) {
      Check(kegel::KeyFromName(kegel::NameOfKey(message->key)) == message->key);
    } else if (message->kind == kegel::ClientMessage::Kind::kComputer) {
      Check(message->seat >= 2 && message->seat <= 4);
    }
  }
  kegel::VideoFrame frame;
  const kegel::VideoFrame before = frame;
  if (kegel::ApplyScreen(bytes, frame)) {
    kegel::VideoFrame again;
    Check(kegel::ApplyScreen(kegel::EncodeScreen(frame, nullptr), again));
    Check(kegel::EncodeScreen(again, nullptr) == kegel::EncodeScreen(frame, nullptr));
    Check(frame.pixels.size() ==
          static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
  } else {
    Check(kegel::EncodeScreen(frame, nullptr) == kegel::EncodeScreen(before, nullptr));
  }
  kegel::KeptChanges kept;
  kegel::VideoFrame keptFrame;
  if (kept.Apply(bytes, keptFrame)) {
    if (size >= 7 && bytes[1] == kegel::kKeepChange) {
      const std::uint32_t tag = static_cast<std::uint32_t>(data[3]) | data[4] << 8 | data[5] << 16 |
                                static_cast<std::uint32_t>(data[6]) << 24;
      kegel::VideoFrame repeated = before;
      Check(kept.Apply(kegel::RepeatMessage(data[2], tag), repeated));
      Check(kegel::EncodeScreen(repeated, nullptr) == kegel::EncodeScreen(keptFrame, nullptr));
    }
  } else {
    Check(kegel::EncodeScreen(keptFrame, nullptr) == kegel::EncodeScreen(before, nullptr));
  }
  kegel::SoundMessage sound;
  if (kegel::DecodeSound(bytes, sound)) Check(kegel::EncodeSound(sound) == bytes);
  return 0;
}

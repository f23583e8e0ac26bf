#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hostkit/replay/recording.h"
#include "pc/keyboard.h"

namespace kegel {

// Plays a recording's keys back into a keyboard.  A key is queued at the end
// of the first wait of the program that reaches its time, which is where the
// recording's host queued it (keys reach the keyboard only at the end of a
// wait), so the program takes it at the same poll.  It checks every key as
// the program takes it, and the end where the program comes to rest; at the
// first difference it says in one sentence at which key the program went
// apart from the recording and stops.
class ReplayFeed {
 public:
  ReplayFeed(Recording recording, std::string name);

  // Keys still to be taken.
  bool HasKeys() const { return taken_ < recording_.keys.size(); }
  // The time of the next key still to be queued.
  std::optional<std::uint64_t> NextKeyTime() const;
  // Queues the keys whose time has come at `now`, or with `one` only the
  // first of them; true when it queued any.
  bool Deliver(std::uint64_t now, Keyboard& keyboard, bool one = false);

  void Tone(const ToneEntry& entry) { tones_.Add(entry); }
  // The program took `key` at `now`, showing `screen`.  Returns the sentence
  // when this is where the program went apart from the recording (another
  // key, another time, another screen), else empty.
  std::string Taken(std::uint64_t now, const std::string& key, const VideoFrame& screen);
  // The program rests at `now`: it waits for a key and nothing is queued, or it
  // has ended.  Returns the sentence when the recording expected otherwise.
  std::string Rests(std::uint64_t now, const VideoFrame& screen);
  // Drops whatever the recording still holds (a person took over).
  void Stop();
  // How far it got: "key N of M".
  std::string Progress() const;

 private:
  std::string AtKey(std::size_t index) const;
  std::string Apart(const std::string& what);

  Recording recording_;
  std::string name_;
  std::size_t delivered_ = 0;
  std::size_t taken_ = 0;
  bool endChecked_ = false;
  ToneDigest tones_;
};

}  // namespace kegel

/*
 * Plays a recording's keys into a keyboard and compares what the program does with what was
 * recorded. Two cursors walk the one key list: Deliver moves delivered_ as it queues keys, Taken
 * moves taken_ as the program takes them, and keys between the two are queued but not yet
 * consumed. Once all are taken, Rests compares the end. A difference goes through Apart, which
 * calls Stop, so later calls to Taken and Rests find nothing to check.
 */
#include "hostkit/replay/replay_feed.h"

#include "hostkit/input/key_names.h"
#include "hostkit/time/virtual_clock.h"

namespace kegel {

ReplayFeed::ReplayFeed(Recording recording, std::string name)
    : recording_(std::move(recording)), name_(std::move(name)) {}

std::optional<std::uint64_t> ReplayFeed::NextKeyTime() const {
  if (delivered_ >= recording_.keys.size()) return std::nullopt;
  return recording_.keys[delivered_].cycle;
}

bool ReplayFeed::Deliver(std::uint64_t now, Keyboard& keyboard, bool one) {
  const std::size_t before = delivered_;
  // Keys must be in time order, as the loop stops at the first one not yet due. With times 100,
  // 100 and 250 and `now` 200, two are pushed, or one with `one` set.
  while (delivered_ < recording_.keys.size() && recording_.keys[delivered_].cycle <= now &&
         !(one && delivered_ > before)) {
    keyboard.Push(recording_.keys[delivered_++].key);
  }
  return delivered_ > before;
}

std::string ReplayFeed::AtKey(std::size_t index) const {
  const Recording::Key& key = recording_.keys[index];
  return name_ + ": line " + std::to_string(key.line) + ": the replay went apart at key " +
         std::to_string(index + 1) + " (" + CodeNameOfKey(key.key) + " at " +
         SecondsText(key.cycle) + " s)";
}

std::string ReplayFeed::Apart(const std::string& what) {
  Stop();
  return what;
}

std::string ReplayFeed::Taken(std::uint64_t now, const std::string& key, const VideoFrame& screen) {
  if (!HasKeys()) return {};
  const std::size_t index = taken_++;
  const Recording::Key& expected = recording_.keys[index];
  if (key != expected.key) {
    return Apart(AtKey(index) + ": the program took " + CodeNameOfKey(key) + " instead");
  }
  if (now != expected.cycle) {
    return Apart(AtKey(index) + ": the program took it at " + SecondsText(now) + " s");
  }
  if (expected.screen && *expected.screen != ShortScreenDigest(screen)) {
    return Apart(AtKey(index) + ": the program showed another screen as it took it");
  }
  return {};
}

std::string ReplayFeed::Rests(std::uint64_t now, const VideoFrame& screen) {
  if (HasKeys()) {
    if (delivered_ > taken_) return {};
    // Nothing is queued, so delivered_ has not passed taken_, and HasKeys keeps the index inside
    // the list.
    return Apart(AtKey(delivered_) + ": the program waits for a key at " + SecondsText(now) +
                 " s with nothing left to take");
  }
  if (!recording_.end || endChecked_) return {};
  // Set before comparing, so the end is judged once however often the program rests.
  endChecked_ = true;
  const Recording::End& end = *recording_.end;
  std::string differs;
  if (now != end.cycle) {
    differs = "it came to rest at " + SecondsText(now) + " s, the recording at " +
              SecondsText(end.cycle) + " s";
  } else if (!(tones_ == end.tones)) {
    differs = "its tones differ from the recording's";
  } else if (ScreenDigest(screen) != end.screen) {
    differs = "its screen differs from the recording's";
  }
  if (differs.empty()) return {};
  return Apart(name_ + ": the replay went apart after its last key: " + differs);
}

void ReplayFeed::Stop() {
  // Both cursors at the end make HasKeys false and NextKeyTime empty.
  taken_ = delivered_ = recording_.keys.size();
  endChecked_ = true;
}

std::string ReplayFeed::Progress() const {
  return "key " + std::to_string(taken_) + " of " + std::to_string(recording_.keys.size());
}

}  // namespace kegel

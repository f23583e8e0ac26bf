#pragma once

#include "hostkit/input/key_source.h"
#include "hostkit/replay/recording.h"
#include "hostkit/replay/replay_feed.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// What every host runs the program with; each host's options extend these.
struct RunOptions {
  Adapter adapter = Adapter::kVga;
  Phosphor phosphor = Phosphor::kGreen;
  // Each of these, when given, outlives the run: a player besides the people,
  // asked at the key waits; where the keys are recorded; a recording whose
  // keys are played back.
  KeySource* computer = nullptr;
  KeyRecorder* recorder = nullptr;
  ReplayFeed* replay = nullptr;
  // The time of day the virtual timeline starts at, in seconds since
  // midnight.  The hosts with a screen of their own run on virtual time only
  // while they record or replay (paced to real time), on the real clock
  // otherwise.
  double clockSeconds = 0;

  bool RecordsOrReplays() const { return recorder != nullptr || replay != nullptr; }
};

}  // namespace kegel

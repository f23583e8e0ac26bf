/*
 * Plays the tones still queued into this recorder, then renders its timeline to the file.
 */
#include "hosts/headless/wav_recorder.h"

#include "hosts/headless/wav_writer.h"

namespace kegel {

Result<void> WavRecorder::Finish(ToneQueue& speaker, const std::function<bool()>& interrupted) {
  speaker.Advance(speaker.TicksUntilDrained(0), this);
  SoundTimeline::Playback playback(timeline_);
  return WriteWav(path_, playback, interrupted);
}

}  // namespace kegel

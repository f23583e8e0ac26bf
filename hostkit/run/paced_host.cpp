/*
 * Passes a machine's waits on to a carrier, which paces them and also gets the recorder and the
 * replay. Each wait announces the screen first, so that it is told before time passes. Attach
 * starts the carrier, after the base class and the carrier's line have the machine.
 */
#include "hostkit/run/paced_host.h"

namespace kegel {

PacedHost::PacedHost(double clockSeconds, Feeds feeds, int speedup)
    : feeds_(feeds),
      // The ears get what played whenever virtual time stands still; closing
      // the window while the program rests ends the recording there.
      carrier_(clockSeconds,
               {.pacing = Pacing::kWatched,
                .soundFlush = CarrierOptions::SoundFlush::kWhenTimeStandsStill,
                .endLineWhenClosedAtRest = true,
                .speedup = speedup},
               *this) {
  carrier_.Line().SetReporter([this](const std::string& sentence) { Report(sentence); },
                              "; the game is yours");
}

void PacedHost::SetSound(PlayedPieces* sound) {
  // Not owned: it is used at later flushes, so it must outlive them or be replaced here.
  sound_ = sound;
  carrier_.Line().SetPlayedSink(sound);
}

void PacedHost::Attach(Machine& machine) {
  SleepingHost::Attach(machine);
  carrier_.Line().Attach(machine);
  carrier_.Start({feeds_.recorder, feeds_.replay});
}

void PacedHost::SetKeySource(KeySource* source) {
  // Base class and line each get the source, so both must be told of a change.
  SleepingHost::SetKeySource(source);
  carrier_.Line().SetKeySource(source);
}

void PacedHost::Close() {
  SleepingHost::Close();
  carrier_.Close();
}

void PacedHost::FlushSound() {
  if (sound_ != nullptr) sound_->Flush();
}

void PacedHost::WaitTicks(std::uint64_t ticks) {
  AnnounceScreen();
  carrier_.WaitTicks(ticks);
}

void PacedHost::WaitFrame() {
  AnnounceScreen();
  carrier_.WaitFrame();
}

void PacedHost::WaitForKey() {
  AnnounceScreen();
  carrier_.WaitForKey();
}

}  // namespace kegel

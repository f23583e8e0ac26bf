#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "pc/sound/tone_queue.h"

namespace kegel {

enum class Articulation { kNormal, kLegato, kStaccato };

// The note-macro settings that carry over from one string to the next.
struct NoteMacroState {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  std::uint32_t wholeTicks = 1165;  // 139825 / tempo
  Articulation articulation = Articulation::kNormal;
  bool foreground = true;
};

// The octave 0 divisors of the twelve semitones from C.
inline constexpr std::uint16_t kOctaveZeroDivisors[12] = {18078, 17016, 16070, 15225, 14463, 13559,
                                                          12761, 12052, 11418, 10847, 10220, 9642};

// Interprets a note-macro string from left to right, handing each note and
// pause to `queue` as soon as it is read.  Malformed input raises failure 5;
// what was handed over before it stays queued.
void RunNoteMacro(std::string_view macro, NoteMacroState& state,
                  const std::function<void(const ToneEntry&)>& queue);

}  // namespace kegel

// Feeds arbitrary bytes to the note-macro reader: it may only queue entries
// within the limits of the language or raise failure 5, and its settings stay
// in range from one string to the next.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "pc/failure.h"
#include "pc/sound/note_macro.h"

namespace {

// The longest time of one note: a whole note at the slowest tempo, with dots.
constexpr std::uint64_t kLongestNote = 2 * (139825 / 32);
// The shortest: a 64th note at the fastest tempo.
constexpr std::uint64_t kShortestNote = 139825 / 255 / 64;

void CheckEntry(const kegel::ToneEntry& entry) {
  const std::uint64_t length = std::uint64_t{entry.sounding} + entry.silent;
  Check(length >= kShortestNote && length < kLongestNote);
  Check(entry.sounding >= entry.silent);
  if (entry.divisor == 0) {
    Check(entry.silent == 0);
    return;
  }
  bool known = false;
  for (const std::uint16_t divisor : kegel::kOctaveZeroDivisors) {
    for (int octave = 0; octave <= 6; ++octave) known |= entry.divisor == divisor >> octave;
  }
  Check(known);
}

void CheckState(const kegel::NoteMacroState& state) {
  Check(state.octave >= 0 && state.octave <= 6);
  Check(state.length >= 1 && state.length <= 64);
  Check(state.tempo >= 32 && state.tempo <= 255);
  Check(state.wholeTicks == 139825u / static_cast<std::uint32_t>(state.tempo));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view macro(reinterpret_cast<const char*>(data), size);
  kegel::NoteMacroState state;
  // Twice, so the second run starts from the settings the first one left.
  for (int run = 0; run < 2; ++run) {
    try {
      kegel::RunNoteMacro(macro, state, CheckEntry);
    } catch (const kegel::Failure& failure) {
      Check(failure.Number() == kegel::kIllegalFunctionCall);
    }
    CheckState(state);
  }
  return 0;
}

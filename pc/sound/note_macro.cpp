/*
 * Turns a macro string into tone entries in a single pass. Each command letter either changes the
 * caller's state, which later notes and later strings then use, or computes a note or pause and
 * hands it to the queue callback at once. Failures leave by exception, so settings changed earlier
 * in the string stay changed.
 */
#include "pc/sound/note_macro.h"

#include <cstdint>
#include <optional>
#include <string>

#include "pc/text/macro_text.h"

namespace kegel {
namespace {

class NoteReader {
 public:
  NoteReader(std::string_view text, NoteMacroState& state,
             const std::function<void(const ToneEntry&)>& queue)
      : text_(text, "note macro"), state_(state), queue_(queue) {}

  void Run() {
    while (const auto command = text_.NextCommand()) Command(*command);
  }

 private:
  [[noreturn]] void Malformed(const std::string& why) const { text_.Malformed(why); }

  std::int64_t RequiredNumber(char command, std::int64_t lowest, std::int64_t highest) {
    // The checks come before the caller assigns the result, so a missing or out-of-range number
    // leaves that setting as it was.
    const auto value = text_.Number();
    if (!value) Malformed(std::string("missing number after ") + command);
    if (*value < lowest || *value > highest) {
      Malformed(std::string(1, command) + std::to_string(*value) + " is out of range");
    }
    return *value;
  }

  // The time of a note or pause of the given length, with its dots.
  std::uint32_t TimeWithDots(std::int64_t length) {
    // Each dot adds half of the previous addition: 1165 whole ticks at length 4 give 291, with one
    // dot 436, with two dots 508. The length must not be 0.
    std::uint32_t time = state_.wholeTicks / static_cast<std::uint32_t>(length);
    std::uint32_t added = time;
    while (text_.Peek() == '.') {
      text_.Take();
      added /= 2;
      time += added;
    }
    return time;
  }

  std::int64_t NoteLength() {
    const auto length = text_.Number();
    if (!length) return state_.length;
    if (*length < 1 || *length > 64) Malformed("note length " + std::to_string(*length));
    return *length;
  }

  void Note(char letter) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int semitone = kSemitone[letter - 'A'];
    const char accidental = text_.Peek();
    if (accidental == '#' || accidental == '+') {
      // B sharp would index 12 and C flat -1, outside the twelve divisors. E sharp and F flat are
      // refused as well.
      if (letter == 'E' || letter == 'B') Malformed(std::string(1, letter) + " sharp");
      ++semitone;
      text_.Take();
    } else if (accidental == '-') {
      if (letter == 'F' || letter == 'C') Malformed(std::string(1, letter) + " flat");
      --semitone;
      text_.Take();
    }
    const std::uint32_t time = TimeWithDots(NoteLength());
    std::uint32_t silent = 0;
    // A normal note of 291 ticks sounds for 255 and rests for 36; staccato splits it into 146 and
    // 145, and legato leaves no gap.
    if (state_.articulation == Articulation::kNormal) silent = time >> 3;
    if (state_.articulation == Articulation::kStaccato) silent = time >> 1;
    // Each octave up halves the divisor: A in octave 4 is 10847 >> 4 = 677.
    const auto divisor = static_cast<std::uint16_t>(kOctaveZeroDivisors[semitone] >> state_.octave);
    queue_(ToneEntry{divisor, time - silent, static_cast<std::uint16_t>(silent)});
  }

  void Command(char command) {
    switch (command) {
      case 'O':
        state_.octave = static_cast<int>(RequiredNumber('O', 0, 6));
        return;
      case '>':
        // The octave stops at its limit without a failure, unlike an O number out of range.
        if (state_.octave < 6) ++state_.octave;
        return;
      case '<':
        if (state_.octave > 0) --state_.octave;
        return;
      case 'L':
        state_.length = static_cast<int>(RequiredNumber('L', 1, 64));
        return;
      case 'T':
        state_.tempo = static_cast<int>(RequiredNumber('T', 32, 255));
        // Must follow every tempo change, because note times are computed from wholeTicks alone.
        state_.wholeTicks = 139825u / static_cast<std::uint32_t>(state_.tempo);
        return;
      case 'M':
        Mode();
        return;
      case 'P':
        // A pause without a number takes the current L length.
        queue_(ToneEntry{0, TimeWithDots(NoteLength()), 0});
        return;
      default:
        if (command >= 'A' && command <= 'G') {
          Note(command);
          return;
        }
        Malformed(std::string("unknown command '") + command + "'");
    }
  }

  void Mode() {
    switch (text_.Peek()) {
      case 'N':
        state_.articulation = Articulation::kNormal;
        break;
      case 'L':
        state_.articulation = Articulation::kLegato;
        break;
      case 'S':
        state_.articulation = Articulation::kStaccato;
        break;
      case 'F':
        state_.foreground = true;
        break;
      case 'B':
        state_.foreground = false;
        break;
      default:
        Malformed("unknown M command");
    }
    text_.Take();
  }

  MacroText text_;
  NoteMacroState& state_;
  const std::function<void(const ToneEntry&)>& queue_;
};

}  // namespace

void RunNoteMacro(std::string_view macro, NoteMacroState& state,
                  const std::function<void(const ToneEntry&)>& queue) {
  NoteReader(macro, state, queue).Run();
}

}  // namespace kegel

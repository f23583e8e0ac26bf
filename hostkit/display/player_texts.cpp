/*
 * Builds the Dutch sentences for players from the arguments alone, keeping no state; each call
 * returns new strings that the caller owns.
 */
#include "hostkit/display/player_texts.h"

#include <utility>

namespace kegel {

std::string ScreenshotNotice(std::string_view where) {
  return "plaatje van het scherm bewaard: " + std::string(where);
}

std::string NoScreenshotNotice() {
  return "geen plaatje van het scherm bewaard";
}

std::string SoundNotice(bool on) {
  return on ? "geluid aan" : "geluid uit";
}

std::string NoSoundDeviceNotice() {
  return "geen geluid: er is geen geluidsapparaat";
}

std::string PhosphorNotice(Phosphor phosphor) {
  switch (phosphor) {
    case Phosphor::kGreen:
      return "groen scherm";
    case Phosphor::kAmber:
      return "amber scherm";
    case Phosphor::kWhite:
      return "wit scherm";
    case Phosphor::kPaperWhite:
      return "papierwit scherm";
  }
  // Reached only by a value outside the four cases, which gives an empty notice.
  return "";
}

// Always five lines, the second and fourth blank to set the sentence apart.
std::vector<std::string> FailureBox(std::string sentence) {
  return {"Het spel is gestopt:", "", std::move(sentence), "",
          "Druk op een toets om het venster te sluiten."};
}

// Does no comparing itself; 80, 25, 60, 20 gives "minstens 80 x 25" and "nu 60 x 20".
std::string TooSmallSentence(int leastColumns, int leastRows, int columns, int rows) {
  return "Maak de terminal minstens " + std::to_string(leastColumns) + " x " +
         std::to_string(leastRows) + " om te spelen (hij is nu " + std::to_string(columns) + " x " +
         std::to_string(rows) + ").";
}

}  // namespace kegel

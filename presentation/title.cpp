#include "presentation/title.h"

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "pc/failure.h"
#include "pc/screen/cp437.h"
#include "presentation/title_banner.h"

namespace kegel {
namespace {

constexpr std::string_view kTuneFile = "MUZIEK";
constexpr int kTuneLength = 20;
// The warble after each melody note plays entries 9 to 20 of the tune, 40 Hz
// higher.
constexpr int kWarbleFirst = 9;
constexpr float kWarbleRaise = 40;
constexpr std::string_view kCreditMelody = "egacbddeeffedfdababcdcd";

constexpr int kCentreColumn = 41;
constexpr int kDiamondRow = 12;
constexpr int kDiamondColumn = 40;
constexpr int kDiamondRings = 10;

// A number read from the file as the game keeps it, in single precision; a
// value beyond that range becomes an infinity, which no tone accepts.
float Single(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (value > kLargest) return std::numeric_limits<float>::infinity();
  if (value < -kLargest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// The screen's characters for a picture written in Unicode block characters.
std::string Cp437(std::string_view picture) {
  return Utf8ToCp437(picture).value();
}

void PrintAt(Machine& machine, int row, int column, std::string_view picture) {
  machine.MoveCursor(row, column);
  machine.Print(Cp437(picture));
}

void PrintLineAt(Machine& machine, int row, int column, std::string_view picture) {
  PrintAt(machine, row, column, picture);
  machine.EndLine();
}

// A tone of entry k of the tune, raised by `raise` Hz.  A value that is no tone
// frequency is a fault of the tune file, so the failure names the file.
void TuneTone(Machine& machine, const PresentationState& state, int k, float raise,
              double clockTicks) {
  const float hertz = state.TuneTable[static_cast<std::size_t>(k)] + raise;
  try {
    machine.Tone(hertz, clockTicks);
  } catch (const Failure& failure) {
    throw Failure(failure.Number(),
                  std::string(kTuneFile) + ": entry " + std::to_string(k) + ": " + failure.what());
  }
}

void PlayTitleTune(Machine& machine, const PresentationState& state) {
  for (int k = 1; k <= kTuneLength; ++k) TuneTone(machine, state, k, 0, 1);
  machine.PlayNotes("P64");
}

// The diamond grows ring by ring from the middle cell; each ring is the cells
// whose row distance plus half the column distance from the middle is R.
void GrowDiamond(Machine& machine) {
  PrintLineAt(machine, kDiamondRow, kDiamondColumn, "██");
  for (int r = 1; r <= kDiamondRings; ++r) {
    for (int n = 0; n <= r; ++n) {
      const int t = n - r;
      PrintLineAt(machine, kDiamondRow + n, kDiamondColumn + 2 * t, "██");
      PrintLineAt(machine, kDiamondRow + n, kDiamondColumn - 2 * t, "██");
      PrintLineAt(machine, kDiamondRow - n, kDiamondColumn + 2 * t, "██");
      PrintLineAt(machine, kDiamondRow - n, kDiamondColumn - 2 * t, "██");
    }
    machine.PlayNotes("L20c");
    machine.Tone(10 * r + 40, 1);
  }
}

// Half blocks along the four edges, then the top and bottom tips; the blanks
// on row 12 take away what the right edge left sticking out.
void SmoothDiamond(Machine& machine) {
  for (int n = 0; n <= kDiamondRings; ++n) {
    const int t = n - (kDiamondRings + 1);
    PrintLineAt(machine, kDiamondRow + 1 + n, kDiamondColumn - 1 + 2 * t, "▀████");
    PrintLineAt(machine, kDiamondRow + n, kDiamondColumn - 2 * t, "████▀");
    PrintLineAt(machine, kDiamondRow - n, kDiamondColumn + 2 * t, "▄█");
    PrintLineAt(machine, kDiamondRow - n, kDiamondColumn - 2 * t, "█▄");
  }
  PrintLineAt(machine, 1, 40, "▄▄");
  PrintLineAt(machine, 12, 64, "   ");
  PrintAt(machine, 23, 37, "▀██████▀");
  PrintAt(machine, 24, 37, "  ▀██▀");
}

// Where each part of the banner goes: the first of its rows that is printed,
// the screen row of its row 1 and its column.  The parts at the bottom end no
// line, so their row 24 never makes the screen scroll.
struct BannerPlace {
  int firstRow;
  int topRow;
  int column;
  bool endsLines;
};
constexpr std::array<BannerPlace, 4> kBannerPlaces = {{
    {1, 1, 2, true},
    {2, 1, 52, true},
    {1, 21, 2, false},
    {1, 21, 52, false},
}};

void PrintBannerPart(Machine& machine, int part) {
  const BannerPart& rows = TitleBanner[static_cast<std::size_t>(part - 1)];
  const BannerPlace& place = kBannerPlaces[static_cast<std::size_t>(part - 1)];
  for (int row = place.firstRow; row <= 4; ++row) {
    PrintAt(machine, place.topRow + row - 1, place.column, rows[static_cast<std::size_t>(row - 1)]);
    if (place.endsLines) machine.EndLine();
  }
}

// Reads the tune, queueing each tone as soon as its number is read.
void ReadTune(Machine& machine, PresentationState& state) {
  machine.OpenForReading(kTuneFile);
  for (int k = 1; k <= kTuneLength; ++k) {
    state.TuneTable[static_cast<std::size_t>(k)] = Single(machine.ReadNumber());
    TuneTone(machine, state, k, 0, 1);
  }
  machine.CloseAllFiles();
}

void ShowCredits(ProgramContext& context, PresentationState& state) {
  Machine& machine = context.machine;
  if (context.DisplayKind == kMonochromeDisplay) {
    machine.SetColours(0, 7);
  } else {
    machine.SetColours(14, 2);
  }
  state.CentreRow = 11;
  for (std::string_view line : {"Een spel van Dwarrelkotter", "Muziek en geluidseffecten",
                                "door Dwarrelkotter", "Druk op een toets en veel plezier!"}) {
    state.CentreText = line;
    PrintCentred(machine, state);
  }
}

// One note of the melody at a time, each followed by the warble and one look
// at the keyboard; the melody starts again until a key comes.
void PlayMelodyUntilKey(ProgramContext& context, const PresentationState& state) {
  Machine& machine = context.machine;
  machine.PlayNotes("O4L10");
  for (;;) {
    for (const char note : kCreditMelody) {
      machine.PlayNotes(std::string_view(&note, 1));
      for (int k = kWarbleFirst; k <= kTuneLength; ++k)
        TuneTone(machine, state, k, kWarbleRaise, 0.51);
      std::string key = machine.PollKey();
      if (!key.empty()) {
        context.LastKey = std::move(key);
        return;
      }
    }
  }
}

}  // namespace

void PrintCentred(Machine& machine, PresentationState& state) {
  const int length = static_cast<int>(state.CentreText.size());
  machine.MoveCursor(state.CentreRow, kCentreColumn - length / 2);
  machine.PrintLine(state.CentreText);
  ++state.CentreRow;
}

void ShowTitle(ProgramContext& context, PresentationState& presentation) {
  Machine& machine = context.machine;
  // A key pressed at any moment of the title ends it at the melody's first note.
  const Machine::Asked asked = machine.Ask(AnyKeyQuestion(QuestionKind::kTitle));
  machine.SelectScreenMode(screen_mode::kText);
  machine.SetColours(2, 4, 12);
  machine.ClearScreen();
  // The whole-note rest before the diamond belongs to the colour display only.
  if (context.DisplayKind == kColourDisplay) machine.PlayNotes("p1");
  machine.PlayNotes("P10O4");
  GrowDiamond(machine);
  SmoothDiamond(machine);

  machine.SetColours(15, 4);
  PrintBannerPart(machine, 1);
  ReadTune(machine, presentation);
  machine.PlayNotes("P64");
  machine.Tone(40, 1);
  PrintBannerPart(machine, 2);
  PlayTitleTune(machine, presentation);
  PrintBannerPart(machine, 3);
  PlayTitleTune(machine, presentation);
  PrintBannerPart(machine, 4);
  PlayTitleTune(machine, presentation);

  ShowCredits(context, presentation);
  PlayMelodyUntilKey(context, presentation);
}

}  // namespace kegel

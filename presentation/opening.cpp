#include "presentation/opening.h"

#include <string>
#include <string_view>

#include "pc/text/number_text.h"

namespace kegel {
namespace {

constexpr std::string_view kLetterMelody = "DEFABCDFDEDED";
constexpr std::string_view kPresents = "PRESENTEERT!";

constexpr int kStars = 50;
constexpr int kTwinkles = 5;
constexpr int kLetterStep = 49;
constexpr int kLetterBase = 100;  // the bottom row of the letters
// The band that holds the name: captured from row 29 to row 101, from one
// pixel right of the layout's left edge over 639 columns.
constexpr int kBandTop = 29;
constexpr int kBandBottom = 101;
constexpr int kBandLeft = 1;
constexpr int kBandRight = 639;
constexpr int kFlashRow = 140;
constexpr int kRingCentreY = 90;

class Opening {
 public:
  Opening(ProgramContext& context, PresentationState& presentation)
      : context_(context),
        machine_(context.machine),
        settings_(context.opening),
        x0_(context.opening.OpeningShift),
        outlines_(presentation.LetterOutlines),
        name_(presentation.NameImage) {}

  void Run() {
    FillLetterOutlines(outlines_);
    machine_.PlayNotes("O2L9");
    StarField();
    Twinkle();
    EllipseSweep();
    WriteName();
    CaptureName();
    Fall();
    Presents();
    Flash();
    if (machine_.PollKey().empty()) BobUntilKey();
    context_.DisplayKind =
        settings_.GraphicsMode == screen_mode::kSixteenColour ? kColourDisplay : kMonochromeDisplay;
  }

 private:
  // The whole part of a fresh random number times n: a whole number from 0 to
  // n - 1.
  double RandomBelow(double n) { return WholePart(machine_.RandomNumber() * n); }

  void StarField() {
    for (int i = 0; i < kStars; ++i) {
      double x = RandomBelow(720);
      const double y = RandomBelow(400);
      if (y > 28 && y < 102) {
        // Stars in the band of the name move out of its columns: off the right
        // edge of the layout, or into the margin left of it.
        if (RandomBelow(2) == 1) {
          x = 640 + RandomBelow(40) + x0_;
        } else {
          x = RandomBelow(x0_);
        }
      }
      machine_.Dot(x, y, settings_.StarColour);
    }
  }

  void Twinkle() {
    for (int i = 0; i < kTwinkles; ++i) {
      const double x = RandomBelow(720);
      const double y = 30 + RandomBelow(70);
      machine_.Dot(x, y, settings_.StarColour);
      machine_.Tone(10000 + RandomBelow(2000), 1);
      machine_.PlayNotes("P3");
      machine_.Dot(x, y, 0);
    }
  }

  // Flat ellipses from wide to narrow; the top of each lies on row 110 + 0.6 R,
  // below the band of the name.
  void EllipseSweep() {
    for (int r = 320; r >= 10; r -= 10) {
      machine_.Ellipse(320 + x0_, 110 + r, r, settings_.RingColour, 0.4);
      machine_.Tone(640 + 5 * r, 1);
    }
    machine_.PlayNotes("P3");
  }

  void WriteName() {
    const std::string pen = "C" + NumberToText(settings_.LetterColour).substr(1);
    for (std::size_t i = 1; i <= kMakerName.size(); ++i) {
      // A dot in the background colour puts the pen on the letter's corner.
      machine_.Dot(kLetterStep * static_cast<int>(i - 1) + 1 + x0_, kLetterBase, 0);
      machine_.Draw(pen + outlines_[i]);
      machine_.Fill(0, 0, settings_.LetterColour);
      const std::string note(1, kLetterMelody[i - 1]);
      machine_.PlayNotes("MLO2L9" + note + "O3L64" + note + "O0L20F#");
    }
  }

  void CaptureName() {
    const int left = kBandLeft + x0_;
    const int right = kBandRight + x0_;
    name_ = PixelImage(machine_.ImageCapacity(left, kBandTop, right, kBandBottom));
    machine_.Capture(left, kBandTop, right, kBandBottom, name_);
  }

  // OR never clears a pixel, so the falling name leaves a trail.
  void Fall() {
    for (int y = 30; y <= 142; y += 2) {
      machine_.Tone(137 + y, 1);
      machine_.Paste(kBandLeft + x0_, y, name_, PasteAction::kOr);
    }
  }

  void Presents() {
    machine_.ClearScreen();
    const int row = settings_.GraphicsMode == screen_mode::kSixteenColour ? 21 : 20;
    machine_.MoveCursor(row, 40 - static_cast<int>(kPresents.size()) / 2);
    machine_.PrintLine(kPresents);
    FlashPaste();
  }

  // Every paste by XOR shows or hides the name; after the 31st it shows.
  void FlashPaste() { machine_.Paste(kBandLeft + x0_, kFlashRow, name_, PasteAction::kXor); }

  void Flash() {
    for (int i = 1; i <= 20; ++i) {
      machine_.Tone(300 + i, 1);
      machine_.Tone(200 - i, 1);
      FlashPaste();
    }
    for (int i = 1; i <= 10; ++i) {
      machine_.Tone(150 - i, 1);
      machine_.Tone(160 - i, 1);
      FlashPaste();
    }
    machine_.PlayNotes("P50");
  }

  // The name rises and sinks by one row a step, between rings that are erased
  // on the way up and drawn on the way down.  One step per display frame: the
  // loop has no sound to pace it.  A key ends it after the current step.
  void BobUntilKey() {
    for (;;) {
      for (int y = 142; y >= 120; --y) {
        machine_.Ellipse(320 + x0_, kRingCentreY, 10 * (y - 119), 0);
        machine_.Paste(x0_, y, name_, PasteAction::kReplace);
        if (StepEndsWithKey()) return;
      }
      for (int y = 120; y <= 142; ++y) {
        machine_.Paste(x0_, y, name_, PasteAction::kReplace);
        machine_.Ellipse(320 + x0_, kRingCentreY, 10 * (y - 119), settings_.CircleColour);
        if (StepEndsWithKey()) return;
      }
    }
  }

  bool StepEndsWithKey() {
    machine_.WaitFrame();
    return !machine_.PollKey().empty();
  }

  ProgramContext& context_;
  Machine& machine_;
  const OpeningSettings& settings_;
  const int x0_;
  LetterTable& outlines_;
  PixelImage& name_;
};

}  // namespace

void RunOpening(ProgramContext& context, PresentationState& presentation) {
  // A key pressed at any moment of the opening ends it once its animation is over.
  const Machine::Asked asked = context.machine.Ask(AnyKeyQuestion(QuestionKind::kOpening));
  Opening(context, presentation).Run();
}

}  // namespace kegel

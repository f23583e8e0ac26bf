/*
 * Passes the game's calls on to the screen, the keyboard, the tone queue and the files. Screen
 * arguments arrive as doubles and are rounded and saturated before the video service sees them.
 * Waits for keys or tones run in loops that look at the queue again after each host wait, since
 * one wait may not be enough. Observers are called synchronously, in the order they stand in the
 * list.
 */
#include "pc/machine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pc/failure.h"
#include "pc/text/line_items.h"
#include "pc/text/number_text.h"

namespace kegel {
namespace {

constexpr double kLongestTone = 67108864.0;  // clock ticks
constexpr std::size_t kLongestLine = 255;
constexpr std::uint64_t kForegroundLeave = 10;

// A whole-number argument; values beyond the range of int saturate, so a
// service's range check sees them as out of range.
int WholeInt(double value) {
  // Clamping happens in 64 bits, before the narrowing cast: 3000000000 becomes 2147483647 instead
  // of wrapping to a negative number.
  return static_cast<int>(std::clamp<std::int64_t>(
      RoundToWhole(value), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<int> Whole(std::optional<double> value) {
  if (!value) return std::nullopt;
  return WholeInt(*value);
}

}  // namespace

Machine::Machine(Host& host, Adapter adapter, std::filesystem::path gameDirectory)
    : host_(host), video_(adapter), files_(std::move(gameDirectory)) {}

// Resets only the random numbers and the note state; the screen, typed-ahead keys, queued tones
// and open files stay as they are.
void Machine::StartProgram() {
  random_.Restart();
  notes_ = NoteMacroState{};
}

void Machine::SelectScreenMode(double mode) {
  video_.SelectMode(WholeInt(mode));
}

void Machine::SetColours(std::optional<double> foreground, std::optional<double> background,
                         std::optional<double> border) {
  video_.SetColours(Whole(foreground), Whole(background), Whole(border));
}

void Machine::MoveCursor(std::optional<double> row, std::optional<double> column) {
  video_.MoveCursor(Whole(row), Whole(column));
}

void Machine::PrintLine(std::string_view text) {
  video_.Print(text);
  video_.EndLine();
}

void Machine::PrintNumber(double value) {
  video_.Print(PrintedForm(value));
}

void Machine::PrintBlanks(double count) {
  video_.PrintBlanks(std::max(0, WholeInt(count)));
}

int Machine::ReadCharacter(double row, double column) const {
  return video_.ReadCharacter(WholeInt(row), WholeInt(column));
}

void Machine::SetPalette(double entry, double value) {
  video_.SetPalette(WholeInt(entry), WholeInt(value));
}

void Machine::RemoveObserver(Observer& observer) {
  std::erase(observers_, &observer);
}

// Keeps the question that was being asked and puts it back on destruction, so nested questions
// must end in reverse order of their start.
Machine::Asked::Asked(Machine& machine, Question question)
    : machine_(machine), covered_(machine.asking_) {
  machine_.SetQuestion(std::move(question));
}

Machine::Asked::~Asked() {
  machine_.SetQuestion(std::move(covered_));
}

// An equal question is dropped without notice, so observers hear only real changes; asking_
// already holds the new one when they are called.
void Machine::SetQuestion(Question question) {
  if (question == asking_) return;
  asking_ = std::move(question);
  for (Observer* observer : observers_) observer->QuestionChanged(asking_);
}

void Machine::Tell(const GameEvent& event) {
  for (Observer* observer : observers_) observer->Happened(event);
}

std::string Machine::PollKey() {
  std::string key = keyboard_.Poll();
  if (!key.empty()) {
    for (Observer* observer : observers_) observer->KeyTaken(key);
  }
  return key;
}

std::string Machine::WaitForKeyPress() {
  for (;;) {
    std::string key = PollKey();
    if (!key.empty()) return key;
    host_.WaitForKey();
  }
}

std::string Machine::ReadLine() {
  video_.Print("? ");
  video_.ShowCursor(true);
  std::string& typed = typedLine_;
  typed.clear();
  // Takes back one character on the screen too. From column 1 of row 5 the cursor goes to the last
  // column of row 4; in the top left corner it stays.
  auto removeLast = [&] {
    typed.pop_back();
    int row = video_.CursorRow();
    int column = video_.CursorColumn();
    if (column > 1) {
      --column;
    } else if (row > 1) {
      --row;
      column = kTextColumns;
    }
    video_.MoveCursor(row, column);
    video_.PrintBlanks(1);
    video_.MoveCursor(row, column);
  };
  for (;;) {
    const std::string key = WaitForKeyPress();
    if (key == "\r") break;
    if (key == "\b" || key == Keyboard::Extended(scan::kLeft)) {
      if (!typed.empty()) removeLast();
    } else if (key == "\x1b") {
      while (!typed.empty()) removeLast();
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
               typed.size() < kLongestLine) {
      typed += key;
      video_.Print(key);
    }
  }
  video_.ShowCursor(false);
  video_.EndLine();
  std::string item = FirstLineItem(typed);
  typed.clear();
  return item;
}

void Machine::Queue(const ToneEntry& entry) {
  while (tones_.Full()) host_.WaitTicks(tones_.TicksUntilRoom());
  tones_.Push(entry);
  for (Observer* observer : observers_) observer->ToneQueued(entry);
}

void Machine::Tone(double frequency, double clockTicks) {
  const std::int64_t hertz = RoundToWhole(frequency);
  if (hertz < 37 || hertz > 32767) {
    throw Failure(kIllegalFunctionCall,
                  "tone of " + NumberToText(frequency).substr(1) + " Hz is out of range");
  }
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(clockTicks >= 0 && clockTicks <= kLongestTone)) {
    throw Failure(kIllegalFunctionCall, "tone duration out of range");
  }
  // A clock tick is 32 queue ticks. A duration of 0 still queues 1 tick, and the longest gives
  // 67108864 * 32 = 2147483648, which fits an unsigned 32-bit number.
  const std::int64_t ticks = std::max<std::int64_t>(1, RoundToWhole(clockTicks * 32));
  Queue(ToneEntry{static_cast<std::uint16_t>(kTimerHz / static_cast<std::uint32_t>(hertz)),
                  static_cast<std::uint32_t>(ticks), 0});
}

void Machine::PlayNotes(std::string_view macro) {
  RunNoteMacro(macro, notes_, [this](const ToneEntry& entry) { Queue(entry); });
  if (!notes_.foreground) return;
  while (const std::uint64_t ticks = tones_.TicksUntilDrained(kForegroundLeave)) {
    host_.WaitTicks(ticks);
  }
}

void Machine::WaitUntilSilent() {
  while (const std::uint64_t ticks = tones_.TicksUntilDrained(0)) host_.WaitTicks(ticks);
}

// The files come last: CloseAll can throw a Failure when a save goes wrong, and by then the sound
// has ended, the observers know and the text screen is back.
void Machine::EndProgram() {
  WaitUntilSilent();
  for (Observer* observer : observers_) observer->ProgramEnding();
  video_.ShowCursor(false);
  if (video_.Mode() != screen_mode::kText) video_.SelectMode(screen_mode::kText);
  files_.CloseAll();
}

}  // namespace kegel

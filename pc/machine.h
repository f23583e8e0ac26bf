#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/asking.h"
#include "pc/files.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/random.h"
#include "pc/screen/pixel_drawing.h"
#include "pc/screen/video.h"
#include "pc/sound/note_macro.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// The virtual PC: every service the game calls, with the behaviour the game
// relies on.  It knows nothing of windows, threads or real time; its host
// decides what waiting means.  Numbers are passed as the game keeps them and
// rounded to whole numbers where a service needs them.
class Machine {
 public:
  Machine(Host& host, Adapter adapter, std::filesystem::path gameDirectory);

  Video& Screen() { return video_; }
  const Video& Screen() const { return video_; }
  Keyboard& Keys() { return keyboard_; }
  ToneQueue& Speaker() { return tones_; }
  Adapter GetAdapter() const { return video_.GetAdapter(); }

  // Told what the program does on this machine, as it does it, on the
  // program's thread.  Each has an empty default.
  class Observer {
   public:
    virtual ~Observer() = default;
    // An entry as it enters the tone queue.
    virtual void ToneQueued(const ToneEntry&) {}
    // A key as the program takes it from the keyboard.
    virtual void KeyTaken(const std::string&) {}
    // The question the program waits on changed (to none, too).
    virtual void QuestionChanged(const Question&) {}
    // Something happened in the game.
    virtual void Happened(const GameEvent&) {}
    // The program ends: its sound has played out and the screen still shows
    // its last picture, which the end then clears.
    virtual void ProgramEnding() {}
  };
  // An observer stays until it is removed; it must outlive its place here.
  void AddObserver(Observer& observer) { observers_.push_back(&observer); }
  void RemoveObserver(Observer& observer);

  // --- what the game asks and what happened ---
  // The question the program waits on now: none between key waits.
  const Question& Asking() const { return asking_; }
  // Asks `question` for as long as the guard lives; the question it covered
  // comes back when it ends (the quit question covers the wait it interrupts).
  class [[nodiscard]] Asked {
   public:
    Asked(Machine& machine, Question question);
    ~Asked();
    Asked(const Asked&) = delete;
    Asked& operator=(const Asked&) = delete;

   private:
    Machine& machine_;
    Question covered_;
  };
  Asked Ask(Question question) { return Asked(*this, std::move(question)); }
  // Tells every observer what happened.
  void Tell(const GameEvent& event);
  // The line typed so far while a line is read, empty at every other time.
  const std::string& TypedLine() const { return typedLine_; }

  // What every program start resets: the random numbers and the note macros.
  void StartProgram();

  // --- screen ---
  void SelectScreenMode(double mode);
  int ScreenMode() const { return video_.Mode(); }
  // Whether the display adapter can show the screen mode.
  bool HasScreenMode(int mode) const { return video_.HasMode(mode); }
  void SetColours(std::optional<double> foreground, std::optional<double> background = std::nullopt,
                  std::optional<double> border = std::nullopt);
  void ClearScreen() { video_.Clear(); }
  void MoveCursor(std::optional<double> row, std::optional<double> column);
  void Print(std::string_view text) { video_.Print(text); }
  void PrintLine(std::string_view text);
  void PrintNumber(double value);
  void PrintBlanks(double count);
  void EndLine() { video_.EndLine(); }
  int ReadCharacter(double row, double column) const;
  int CursorRow() const { return video_.CursorRow(); }
  int CursorColumn() const { return video_.CursorColumn(); }
  void SetPalette(double entry, double value);

  // --- pixel drawing (graphics screens only: failure 5 on the text screen) ---
  // Coordinates are whole numbers from -32768 to 32767, radii and colours from
  // 0 to 32767, else failure 5; colours are reduced by the screen's mask.
  // Off-screen parts are clipped.  Each service stores its point as the last
  // point, on the screen or not: a dot or line its end, an ellipse its centre,
  // a fill its start, a capture its second corner, a paste its corner, a
  // drawing macro the pen after every move.
  void Dot(double x, double y, double colour);
  void Line(double x1, double y1, double x2, double y2, double colour);
  // The outline of an ellipse; without an aspect the screen's round one.
  void Ellipse(double x, double y, double radius, double colour,
               std::optional<double> aspect = std::nullopt);
  // Fills from the last point moved by (dx, dy), up to pixels of the border
  // colour, which is the paint colour unless given.
  void Fill(double dx, double dy, double paint, std::optional<double> border = std::nullopt);
  // Runs a drawing-macro string from the last point.
  void Draw(std::string_view macro);
  // The capacity an image value needs for the rectangle on the current screen.
  std::size_t ImageCapacity(double x1, double y1, double x2, double y2) const;
  void Capture(double x1, double y1, double x2, double y2, PixelImage& image);
  void Paste(double x, double y, const PixelImage& image, PasteAction action);
  Point LastPoint() const;

  // --- keyboard ---
  // The oldest queued key or "" at once.
  std::string PollKey();
  // Polls until a key comes, letting the host wait in between.
  std::string WaitForKeyPress();
  // Prints "? ", reads a line with echo and editing, and returns its first item.
  std::string ReadLine();

  // --- sound ---
  void Tone(double frequency, double clockTicks);
  void PlayNotes(std::string_view macro);
  void WaitUntilSilent();

  // --- numbers, clock ---
  double RandomNumber() { return random_.Next(); }
  void Reseed(double seed) { random_.Reseed(seed); }
  double Clock() { return host_.TimeOfDay(); }

  // --- files ---
  void OpenForReading(std::string_view name) { files_.OpenForReading(name); }
  void OpenForWriting(std::string_view name) { files_.OpenForWriting(name); }
  double ReadNumber() { return files_.ReadNumber(); }
  void WriteNumberLine(double value) { files_.WriteNumberLine(value); }
  void CloseAllFiles() { files_.CloseAll(); }

  // --- time ---
  void WaitFrame() { host_.WaitFrame(); }

  // Tells the person running the program why it ends (standard error).
  void Report(const std::string& sentence) { host_.Report(sentence); }

  // Ends the program: the queued sound plays out, the text screen of the
  // start is back and files are closed.  A file open for writing that cannot
  // be written out raises its failure last, after all the rest is done.
  void EndProgram();

 private:
  void Queue(const ToneEntry& entry);

  Host& host_;
  Video video_;
  Keyboard keyboard_;
  ToneQueue tones_;
  NoteMacroState notes_;
  Random random_;
  FileService files_;
  void SetQuestion(Question question);

  std::vector<Observer*> observers_;
  Question asking_;
  std::string typedLine_;
};

}  // namespace kegel

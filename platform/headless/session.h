#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/key_source.h"
#include "platform/machine.h"
#include "platform/recording.h"
#include "platform/replay_feed.h"
#include "platform/sound_timeline.h"
#include "platform/virtual_clock.h"

namespace kegel {

struct HeadlessOptions {
  bool bare = false;
  Adapter adapter = Adapter::kVga;
  double clockSeconds = 0;
  std::string wavPath;
  std::filesystem::path gameDirectory = ".";
  // The program to run; the game's own program when empty.
  std::function<int(Machine&)> program;
  // Each of these, when given, outlives the session: a player that answers
  // key waits of its own, where the keys are recorded, and a recording whose
  // keys are played back.
  KeySource* computer = nullptr;
  KeyRecorder* recorder = nullptr;
  ReplayFeed* replay = nullptr;
};

class HeadlessSession;

// A command answers with data lines through the session and returns its status
// line ("ok", "failure N", "error TEXT").
using CommandHandler = std::function<std::string(HeadlessSession&, std::string_view arguments)>;
struct Command {
  bool needsBare = false;  // a service command, allowed only without the program
  CommandHandler handler;
};
using CommandTable = std::map<std::string, Command, std::less<>>;

// The headless host: the program runs in virtual time with no window and no
// sound device, driven line by line by the control protocol on its input.  The
// program runs on the calling thread; whenever it waits, time advances exactly
// as far as the wait needs, and when it blocks (a key wait, or the time limit
// of `run`) the session answers and reads further commands until the next run.
class HeadlessSession final : public Host {
 public:
  HeadlessSession(const HeadlessOptions& options, std::istream& in, std::ostream& out,
                  std::ostream& err);
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // The whole session, until `quit` or the end of the input.
  int Run();

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override;
  void Report(const std::string& sentence) override;

  Machine& GetMachine() { return machine_; }
  bool Bare() const { return options_.bare; }
  // Keys from outside are refused while a replay still has keys of its own.
  bool ReplayHasKeys() const { return options_.replay && options_.replay->HasKeys(); }
  std::uint64_t Cycles() const { return clock_.Now(); }
  // The virtual time in seconds with three decimals.
  std::string TimeText() const;
  // The entries queued since the last call.
  std::vector<ToneEntry> TakeTones();
  // Writes one data line of the current answer.
  void DataLine(const std::string& line);

 private:
  struct SessionEnd {};

  void AdvanceTo(std::uint64_t cycle);
  // The program has come to rest (a key wait with nothing to take, or its end).
  void Rest();
  void ReportReplay(const std::string& problem);
  void Suspend(const std::string& status);
  // Executes commands until a `run`; throws SessionEnd at `quit` or end of input.
  void ProcessCommandsUntilRun();
  // Executes one command line; true when it was a `run`.
  bool Execute(const std::string& line);
  void Answer(const std::string& status);
  // The end of the session: the queued sound plays out and the --wav file is
  // written.  Returns the exit status.
  int Finish();

  HeadlessOptions options_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  Machine machine_;
  CommandTable commands_;
  VirtualClock clock_;
  bool resting_ = false;
  std::optional<std::uint64_t> deadline_;
  std::optional<int> exitCode_;
  std::vector<ToneEntry> queuedTones_;
  SoundTimeline recording_;
  PlayedSink* playedSink_ = nullptr;  // the recording, with --wav
};

// Command groups, each in a file of its own.
void AddLookCommands(CommandTable& table);
void AddServiceCommands(CommandTable& table);
void AddPixelCommands(CommandTable& table);
void AddSoundCommands(CommandTable& table);

// Helpers for the command files.
std::vector<std::string_view> SplitWords(std::string_view text);
std::optional<double> ParseNumber(std::string_view word);
// `least` to `most` numbers separated by blanks; nothing when the words are not that.
std::optional<std::vector<double>> ParseNumbers(std::string_view text, std::size_t least,
                                                std::size_t most);
// The number at `index`, if there are that many.
std::optional<double> NumberAt(const std::vector<double>& numbers, std::size_t index);

}  // namespace kegel
